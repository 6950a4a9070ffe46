#include "disc_image/disc_damage.h"

namespace tamberlo {
namespace {

std::string ReasonInEnglish(const DiscDamage& damage) {
  using Reason = DiscDamage::Reason;
  switch (damage.reason) {
    case Reason::kNone: return "";
    case Reason::kUnreadableRecords: return "its folder records cannot be read";
    case Reason::kUnreadableFolder: return "a folder cannot be read";
    case Reason::kReadTooMuch:
      return "its records lead round in a loop (more than " + std::to_string(damage.figure) +
             " bytes read)";
    case Reason::kTooManyEntries: return "folders hold more entries than the image has room for";
    case Reason::kTooDeep: return "folders nested deeper than a path can go";
  }
  return "";
}

}  // namespace

std::string DescribeInEnglish(const DiscDamage& damage) {
  std::string text;
  auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += "; ";
    text += part;
  };
  if (damage.udf_unreadable)
    add("its UDF volume cannot be read, the ISO 9660 names are listed");
  if (damage.missing_bytes != 0)
    add("the image ends " + std::to_string(damage.missing_bytes) + " bytes early");
  add(ReasonInEnglish(damage));
  return text;
}

}  // namespace tamberlo
