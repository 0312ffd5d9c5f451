/*
 * Turns a manifest's entries into pack plans. Each entry is read and checked, and its file layout
 * and every member's layout are parsed into a FileImage that has no contents yet. fillMember later
 * gives each member its bytes and records whether they still match the recorded SHA-256. Layout
 * errors are rethrown as ManifestError with the entry's place in front.
 */
#include "uakm/manifest/pack_plan.h"

#include "uakm/core/layout_json.h"
#include "uakm/manifest/json_fields.h"
#include "platform/sha256.h"

namespace uakm {

namespace {

// The layout error's text already starts with its own field path, such as "layout.stream: ...", so
// joining with a dot gives "inputs[0].members[0].layout.stream: ...".
ManifestError placedLayoutError(const std::string& where, const LayoutError& error) {
  return ManifestError(where + "." + error.what());
}

Member memberOf(const ManifestMember& described, Format format, const std::string& where) {
  Member member;
  member.name = described.name;
  member.compressed = described.compressed;
  try {
    memberLayoutFromJson(described.layout, format, member);
  } catch (const LayoutError& error) {
    throw placedLayoutError(where, error);
  }
  return member;
}

}  // namespace

PackPlan planInput(const ManifestEntry& entry, const std::string& where) {
  ManifestInput input = readManifestInput(entry.json, where);
  PackPlan plan;
  plan.path = input.path;
  plan.image.format = input.format;
  try {
    fileLayoutFromJson(input.layout, plan.image);
  } catch (const LayoutError& error) {
    throw placedLayoutError(where, error);
  }
  for (std::size_t i = 0; i < input.members.size(); ++i) {
    // Gives places such as "inputs[0].members[1]" for errors in that member's layout.
    const std::string memberPlace = elementPlace(where + ".members", i);
    plan.image.members.push_back(memberOf(input.members[i], input.format, memberPlace));
  }
  // The members are moved only after the loop, which still reads input.members; this keeps
  // plan.members in the order of image.members.
  plan.members = std::move(input.members);
  return plan;
}

std::vector<PackPlan> planInputs(const Manifest& manifest) {
  std::vector<PackPlan> plans;
  for (std::size_t i = 0; i < manifest.entries().size(); ++i) {
    plans.push_back(planInput(manifest.entries()[i], elementPlace("inputs", i)));
  }
  return plans;
}

void fillMember(PackPlan& plan, std::size_t index, Bytes content) {
  // The recorded digest is optional; a member without one compares unequal to any content and so
  // always counts as changed.
  const bool unchanged = plan.members.at(index).sha256 == platform::sha256Hex(content);
  fillMember(plan, index, std::move(content), unchanged);
}

void fillMember(PackPlan& plan, std::size_t index, Bytes content, bool unchanged) {
  // at throws for an index past the last member instead of writing beyond the members.
  Member& member = plan.image.members.at(index);
  member.unchanged = unchanged;
  // An edited member holds what the user gave it, damaged or not before.
  member.damaged = plan.members.at(index).damaged && member.unchanged;
  member.content = std::move(content);
}

}  // namespace uakm
