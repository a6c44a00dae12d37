# Included into gRPC's project (CMAKE_PROJECT_INCLUDE) by
# scripts/lib/cross-recipes.sh: installs only the libraries named in
# RUVO_GRPC_INSTALL, the C++ library and those it links, so the build needs
# no others. Every other install(TARGETS) of gRPC is dropped.
function(install kind)
  if(kind STREQUAL "TARGETS")
    set(targets "")
    foreach(arg IN LISTS ARGN)
      if(arg MATCHES "^[A-Z_]+$")
        break()
      endif()
      list(APPEND targets ${arg})
    endforeach()
    foreach(target IN LISTS targets)
      if(NOT target IN_LIST RUVO_GRPC_INSTALL)
        return()
      endif()
    endforeach()
  endif()
  _install(${kind} ${ARGN})
endfunction()
