// The parts of go-plugin's handshake that are plain text: the magic cookie
// that tells a plugin it was started by Terraform, the negotiation of the
// application protocol version and the line that tells Terraform where to
// connect. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "framework/plugin/result.h"

namespace framework::plugin {

inline constexpr std::string_view kMagicCookieKey = "TF_PLUGIN_MAGIC_COOKIE";
inline constexpr std::string_view kMagicCookieValue =
    "d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2";

// Written to standard error when the cookie is missing or wrong.
inline constexpr std::string_view kNotStartedByTerraformNotice =
    "This binary is a plugin. These are not meant to be executed directly.\n"
    "Please execute the program that consumes these plugins, which will\n"
    "load any plugins automatically\n";

// The version of go-plugin's own protocol, and the one application protocol
// (Terraform plugin protocol) this server speaks.
inline constexpr int kCoreProtocolVersion = 1;
inline constexpr int kAppProtocolVersion = 6;

// True when `cookie` (the environment value, null when unset) is Terraform's.
bool HasMagicCookie(const char* cookie);

// Checks that the client accepts kAppProtocolVersion. `clientVersions` is the
// comma-separated PLUGIN_PROTOCOL_VERSIONS value; null or empty means a client
// that predates negotiation, which is served kAppProtocolVersion as go-plugin
// does. Fails when the list leaves our version out.
Status NegotiateProtocolVersion(const char* clientVersions);

// Checks the provider's registry address ("host/namespace/type"): exactly
// three non-empty parts.
Status CheckRegistryAddress(std::string_view address);

// The handshake line, newline included. `network` and `address` are the
// listener's ("unix" and the socket's path, or "tcp" and "127.0.0.1:<port>");
// `serverCertificate` is the server certificate's DER in unpadded standard
// base64, empty without TLS.
std::string HandshakeLine(std::string_view network, std::string_view address,
                          std::string_view serverCertificate);

}  // namespace framework::plugin
