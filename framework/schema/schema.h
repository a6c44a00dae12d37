// Schemas of providers, resources and data sources: attributes with their
// kinds, flags, descriptions, validators and defaults.
//
// Schemas are plain values built by the provider on request; validators and
// defaults are shared read-only objects, safe to use from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "framework/values/value.h"

namespace framework {

// Checks one attribute's configured value. Validators skip null and unknown
// values; a failure is an error diagnostic bound to the attribute's path.
// Validate runs on the serving thread (framework/context.h): it computes
// from the value alone.
class Validator {
 public:
  virtual ~Validator() = default;
  virtual std::string Description() const = 0;
  virtual void Validate(const Path& path, const Value& value, Diagnostics& diags) const = 0;
};

// The planned value of an attribute whose configuration is null.
// DefaultValue runs on the serving thread, as plan modifiers do.
class Default {
 public:
  virtual ~Default() = default;
  virtual std::string Description() const = 0;
  virtual std::string MarkdownDescription() const = 0;
  virtual Value DefaultValue() const = 0;
};

// Adjusts one attribute's planned value, or asks for the resource to be
// replaced, while a change is planned. Modifiers run in order, each seeing
// the plan as the previous one left it, on the serving thread
// (framework/context.h): they compute from the request alone.
struct PlanModifyRequest {
  Path path;
  Value config;           // the attribute's configured value
  Value state;            // its prior state value; null when the resource is created
  Value plan;             // its planned value so far
  bool creating = false;  // no prior state: the resource is being created
};
struct PlanModifyResponse {
  Value plan;  // starts as the request's plan
  bool requiresReplace = false;
  Diagnostics diagnostics;
};

class PlanModifier {
 public:
  virtual ~PlanModifier() = default;
  virtual std::string Description() const = 0;
  virtual void PlanModify(const PlanModifyRequest& req, PlanModifyResponse& resp) const = 0;
};

// Int64 and Float64 are both Terraform's number: a whole number that fits
// 64 bits, or any finite number as its nearest double.
enum class AttributeKind { String, Int64, Float64, Bool, SingleNested, ListNested };

struct NamedAttribute;
// A std::pair here would not compile with clang: checking the pair's default
// constructor needs Attribute complete while Attribute is being defined.
using Attributes = std::vector<NamedAttribute>;

struct Attribute {
  AttributeKind kind = AttributeKind::String;
  bool required = false;
  bool optional = false;
  bool computed = false;
  bool sensitive = false;
  std::string description;
  std::vector<std::shared_ptr<const Validator>> validators;  // run in order
  std::shared_ptr<const Default> defaultValue;
  std::vector<std::shared_ptr<const PlanModifier>> planModifiers;  // run in order
  Attributes nested;  // SingleNested and ListNested: the object's attributes

  // The value type of the attribute.
  Type ValueType() const;
};

struct NamedAttribute {
  std::string name;
  Attribute attribute;
};

struct Schema {
  std::string description;
  int64_t version = 0;
  Attributes attributes;  // in declaration order

  // The object type of a whole configuration, plan or state.
  Type ObjectType() const;
  // The top-level attribute of that name, or nullptr.
  const Attribute* Find(std::string_view name) const;
};

// The type of an object made of `attributes`.
Type ObjectTypeOf(const Attributes& attributes);

}  // namespace framework
