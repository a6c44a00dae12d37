// Diagnostics: the ordered warnings and errors an operation reports to
// Terraform, each optionally bound to an attribute path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace framework {

// A path to an attribute: attribute names, list indexes and map keys.
class Path {
 public:
  struct Index {
    int64_t value;
    bool operator==(const Index&) const = default;
  };
  struct Key {
    std::string value;
    bool operator==(const Key&) const = default;
  };
  using Step = std::variant<std::string, Index, Key>;

  Path() = default;
  static Path Root(std::string attribute) { return Path().Attribute(std::move(attribute)); }

  Path Attribute(std::string name) const;
  Path AtIndex(int64_t index) const;
  Path AtKey(std::string key) const;

  const std::vector<Step>& steps() const { return steps_; }
  bool empty() const { return steps_.empty(); }
  // The path as users read it: hostname, records[0].id, tags["a"].
  std::string String() const;

  bool operator==(const Path&) const = default;

 private:
  std::vector<Step> steps_;
};

enum class Severity { Error, Warning };

struct Diagnostic {
  Severity severity = Severity::Error;
  std::string summary;
  std::string detail;
  std::optional<Path> path;

  bool operator==(const Diagnostic&) const = default;
};

class Diagnostics {
 public:
  void Append(Diagnostic diagnostic) { entries_.push_back(std::move(diagnostic)); }
  void Append(const Diagnostics& other);
  void AddError(std::string summary, std::string detail);
  void AddWarning(std::string summary, std::string detail);
  void AddAttributeError(Path path, std::string summary, std::string detail);

  bool HasError() const;

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const Diagnostic& operator[](size_t i) const { return entries_[i]; }
  std::vector<Diagnostic>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Diagnostic>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Diagnostic> entries_;
};

}  // namespace framework
