// Renders a guide page of the registry documentation (docs/guides/) from
// its markdown under examples/guides/<name>/guide.md, whose lines of the
// form "<!-- example: FILE -->" stand for FILE (relative to the guide's
// directory) shown as a Terraform code block. The examples stay real files,
// which the tests validate and apply.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tools {

// The page, front matter included; its title is the guide's first "# "
// heading, its description the first paragraph after it. Nothing when an
// example cannot be read (`readExample` gives nothing) or the guide has no
// heading.
std::optional<std::string> RenderGuide(
    const std::string& guide,
    const std::function<std::optional<std::string>(const std::string& file)>& readExample);

}  // namespace tools
