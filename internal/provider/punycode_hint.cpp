/*
 * Wraps a host name validator so that its refusals can carry a hint. The wrapped pattern judges
 * the value first, into a list local to the call; after an error, the name's ASCII form is worked
 * out and put to the same pattern. Only a form that passes is added to the error texts, and then
 * the diagnostics go on to the caller in their order.
 */
#include "internal/provider/punycode_hint.h"

#include <algorithm>
#include <optional>
#include <string>

#include "internal/provider/quote.h"
#include "internal/text/punycode.h"

namespace ruvo::provider {
namespace {

class PunycodeHintValidator : public framework::Validator {
 public:
  explicit PunycodeHintValidator(std::shared_ptr<const framework::Validator> pattern)
      : pattern_(std::move(pattern)) {}

  std::string Description() const override { return pattern_->Description(); }

  void Validate(const framework::Path& path, const framework::Value& value,
                framework::Diagnostics& diags) const override {
    // Collected apart from `diags`, which may already hold other validators' errors; those must
    // neither trigger the hint nor receive it.
    framework::Diagnostics refused;
    pattern_->Validate(path, value, refused);
    const std::optional<std::string> ascii =
        refused.HasError() ? asciiForm(path, value) : std::nullopt;
    for (framework::Diagnostic d : refused) {
      if (ascii && d.severity == framework::Severity::Error) {
        d.detail +=
            ". DNS holds a name with letters outside ASCII in its Punycode form: " + quote(*ascii);
      }
      diags.Append(std::move(d));
    }
  }

 private:
  // The ASCII form of a name that has letters outside ASCII, when the
  // pattern takes it.
  std::optional<std::string> asciiForm(const framework::Path& path,
                                       const framework::Value& value) const {
    const std::string& name = value.AsString();
    // The cast matters where char is signed: there a byte such as 0xC3 is negative and would pass
    // as ASCII.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      return std::nullopt;
    }
    std::optional<std::string> ascii = text::asciiHostname(name);
    if (!ascii) return std::nullopt;
    // A form that the pattern refuses as well would be useless advice, so it gives no hint.
    framework::Diagnostics check;
    pattern_->Validate(path, framework::Value::String(*ascii), check);
    if (check.HasError()) return std::nullopt;
    return ascii;
  }

  std::shared_ptr<const framework::Validator> pattern_;
};

}  // namespace

std::shared_ptr<const framework::Validator> withPunycodeHint(
    std::shared_ptr<const framework::Validator> pattern) {
  return std::make_shared<PunycodeHintValidator>(std::move(pattern));
}

}  // namespace ruvo::provider
