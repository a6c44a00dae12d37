/*
 * Reads record content made of DNS fields and reduces equal spellings to one text. The type's text
 * selects either a row of the table of named forms, which one generic reader handles, or the
 * separate CAA reader. Both split on blanks, check the fields from left to right and stop at the
 * first problem, so a reading carries either a canonical text or a problem clause. Callers pass
 * content without leading blanks, which the field splitting relies on.
 */
#include "internal/provider/record_content/content_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "internal/provider/quote.h"
#include "internal/text/ascii_case.h"

namespace ruvo::provider {
namespace {

constexpr size_t kMaxLabel = 63;
constexpr size_t kMaxName = 253;  // without the final "."
constexpr size_t kMaxCAATag = 255;

// A form of numbers followed by one name: MX, SRV, NS, PTR.
struct NamedForm {
  // The views here and in `form` point at string literals, so copies of them stay valid for the
  // life of the program.
  std::string_view type;
  ContentForm form;
  std::vector<std::string_view> numbers;  // each 0 to 65535
  std::string_view name;
};

// Built once, on first use, and never changed, so pointers to its rows can be handed out freely. A
// new type of this shape needs a row here and a larger array size.
const std::array<NamedForm, 4>& namedForms() {
  static const std::array<NamedForm, 4> forms = {{
      {"MX", {"<preference> <mail server>", "10 mail.example.com"}, {"preference"}, "mail server"},
      {"SRV",
       {"<priority> <weight> <port> <target>", "10 60 5060 sip.example.com"},
       {"priority", "weight", "port"},
       "target"},
      {"NS", {"<name server>", "ns1.example.com"}, {}, "name server"},
      {"PTR", {"<host name>", "host.example.com"}, {}, "host name"},
  }};
  return forms;
}

constexpr ContentForm kCAAForm = {"<flags> <tag> <value>", "0 issue \"ca.example.net\""};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first field of `text` (which starts with one) and the text after the
// blanks that follow it.
std::pair<std::string_view, std::string_view> splitField(std::string_view text) {
  // For "10  mail.example.com" the field is "10" and the rest "mail.example.com". The rest is
  // either empty or starts with a field, so it can be split again; empty text gives two empty
  // views.
  const auto end = std::find_if(text.begin(), text.end(), isBlank);
  const std::string_view field = text.substr(0, end - text.begin());
  std::string_view rest = text.substr(field.size());
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  return {field, rest};
}

// Trailing blanks add no field, but a leading blank would give an empty first one.
std::vector<std::string_view> fieldsOf(std::string_view text) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    auto [field, rest] = splitField(text);
    fields.push_back(field);
    text = rest;
  }
  return fields;
}

std::string fieldCount(size_t got, size_t want) {
  return "it has " + std::to_string(got) + (got == 1 ? " field" : " fields") + ", not " +
         std::to_string(want);
}

// A plain decimal from 0 to `max`, leading zeros allowed.
std::optional<uint32_t> readNumber(std::string_view field, uint32_t max) {
  // The empty test is needed because all_of holds for an empty range, which would then read as 0.
  if (field.empty() ||
      !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (char c : field) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so a long run of digits cannot overflow `value`. With a maximum of
    // 65535, "70000" stops at its fifth digit, while "00010" reads as 10.
    if (value > max) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::string notANumber(std::string_view what, std::string_view field, uint32_t max) {
  return "the " + std::string(what) + " " + quote(field) + " is not a number from 0 to " +
         std::to_string(max);
}

// Why `name` cannot be a domain name; empty when it can.
std::string nameProblem(std::string_view what, std::string_view name) {
  // The root must be let through first: without its dot it would be an empty label.
  if (name == ".") return {};
  std::string_view labels = name;
  // Only one dot is taken off, so "example.com.." still ends in an empty label and is refused.
  if (labels.ends_with('.')) labels.remove_suffix(1);
  const std::string subject = "the " + std::string(what) + " " + quote(name);
  if (labels.size() > kMaxName) {
    return subject + " is longer than " + std::to_string(kMaxName) + " characters";
  }
  for (;;) {
    // On the last label `dot` is npos, and substr then takes all that is left.
    const size_t dot = labels.find('.');
    const std::string_view label = labels.substr(0, dot);
    if (label.empty()) return subject + " has an empty label";
    if (label.size() > kMaxLabel) {
      return subject + " has a label longer than " + std::to_string(kMaxLabel) + " characters";
    }
    if (dot == std::string_view::npos) return {};
    labels.remove_prefix(dot + 1);
  }
}

std::string canonicalName(std::string_view name) {
  if (name != "." && name.ends_with('.')) name.remove_suffix(1);
  return text::toLower(name);
}

// Numbers are printed again from their values and the name is folded, so "010 Mail.Example.com."
// becomes "10 mail.example.com".
ContentReading readNamed(const NamedForm& form, std::string_view content) {
  const std::vector<std::string_view> fields = fieldsOf(content);
  // The name is the one field beyond the numbers: SRV wants 4, NS wants 1.
  const size_t want = form.numbers.size() + 1;
  if (fields.size() != want) return {{}, fieldCount(fields.size(), want)};
  std::string canonical;
  for (size_t i = 0; i < form.numbers.size(); ++i) {
    const std::optional<uint32_t> number = readNumber(fields[i], 65535);
    if (!number) return {{}, notANumber(form.numbers[i], fields[i], 65535)};
    canonical += std::to_string(*number) + " ";
  }
  const std::string_view name = fields.back();
  if (std::string problem = nameProblem(form.name, name); !problem.empty()) return {{}, problem};
  return {canonical + canonicalName(name), {}};
}

// A CAA value as DNS holds it: the text inside its quotes with the escapes
// undone, or the text as written when unquoted; or why the quotes do not
// enclose the whole value.
struct CAAValue {
  std::string held;
  std::string problem;  // empty when the value reads
};
CAAValue caaValue(std::string_view value) {
  // Unquoted text is kept whole, so a backslash in it is an ordinary character.
  if (!value.starts_with('"')) return {.held = std::string(value)};
  std::string inner;
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    // A backslash takes the next character literally, so an escaped quote does not close the
    // value. A backslash at the very end has nothing to escape and falls through to the unclosed
    // case.
    if (c == '\\' && i + 1 < value.size()) {
      inner += value[++i];
    } else if (c == '"') {
      if (i + 1 == value.size()) return {.held = std::move(inner)};
      return {.problem = "the value has text after its closing quote"};
    } else {
      inner += c;
    }
  }
  return {.problem = "the value's opening quote is not closed"};
}

// Undoes what caaValue does to a quoted value. Since unquoted input passes through here too,
// ca.example.net and "ca.example.net" end up as the same text.
std::string quotedCAAValue(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

ContentReading readCAA(std::string_view content) {
  // Only two fields are split off; the remainder is the value, which may hold blanks inside its
  // quotes and so cannot go through fieldsOf.
  auto [flags, afterFlags] = splitField(content);
  auto [tag, value] = splitField(afterFlags);
  // An empty tag means the content was a single field, hence the count of 1. Tested here because
  // the letter and digit check below would accept an empty tag.
  if (tag.empty()) return {{}, fieldCount(1, 3)};
  const std::optional<uint32_t> flagsValue = readNumber(flags, 255);
  if (!flagsValue) return {{}, notANumber("flags value", flags, 255)};
  const bool alphanumeric = std::all_of(tag.begin(), tag.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  if (!alphanumeric) return {{}, "the tag " + quote(tag) + " is not only letters and digits"};
  if (tag.size() > kMaxCAATag) {
    return {{}, "the tag is longer than " + std::to_string(kMaxCAATag) + " characters"};
  }
  // Catches missing text only; a quoted empty value, "", is two characters long and is accepted.
  if (value.empty()) return {{}, "the value after the tag is missing"};
  CAAValue read = caaValue(value);
  if (!read.problem.empty()) return {{}, std::move(read.problem)};
  // The tag is lower-cased but the value keeps its letter case: 000 Issue ca.example.net gives 0
  // issue "ca.example.net".
  return {std::to_string(*flagsValue) + " " + text::toLower(tag) + " " + quotedCAAValue(read.held),
          {}};
}

// The pointer leads into the static table and needs no release; null means the type has no row
// there, and the callers then try CAA.
const NamedForm* namedFormOf(const client::RecordType& type) {
  for (const NamedForm& form : namedForms()) {
    if (type.Text() == form.type) return &form;
  }
  return nullptr;
}

}  // namespace

std::optional<ContentForm> contentFormOf(const client::RecordType& type) {
  if (const NamedForm* form = namedFormOf(type)) return form->form;
  if (type.Text() == "CAA") return kCAAForm;
  return std::nullopt;
}

std::optional<ContentReading> readContentForm(const client::RecordType& type,
                                              std::string_view content) {
  if (const NamedForm* form = namedFormOf(type)) return readNamed(*form, content);
  if (type.Text() == "CAA") return readCAA(content);
  return std::nullopt;
}

}  // namespace ruvo::provider
