// The canonical text of a record's content: the form state holds it in, and
// the value two records are compared by. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/values/typed.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// A host name less one final ".", as the service stores a CNAME target.
std::string withoutFinalDot(std::string name);

// The "content" attribute for a returned record: null for a dynamic record or
// empty content; otherwise the content without surrounding blanks and
// parentheses, as canonical address text for A and AAAA, and for CNAME the
// host (or else the content) less one final ".".
framework::StringValue normalizeRecordContentForState(const client::RecordType& recordType,
                                                      std::string_view content, bool dynamicIntent,
                                                      std::string_view host);

// The value of `content` as two records are compared: its state form (blanks
// and parentheses gone, canonical address text, a CNAME target, which is
// `host` when given, without its final dot), a CNAME target lower-cased,
// and content in the DNS form of its type (MX, SRV, CAA, NS, PTR) as that
// form's canonical text (content_form.h); nothing for no content.
std::optional<std::string> comparableContent(const client::RecordType& type,
                                             std::string_view content, std::string_view host);

}  // namespace ruvo::provider
