/*
 * Words a DiscDamage as one line of text. DescribeInEnglish collects up to three parts, the last
 * from ReasonInEnglish, whose empty string for kNone leaves no trace in the line.
 */
#include "disc_image/disc_damage.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

std::string ReasonInEnglish(const DiscDamage& damage) {
  using Reason = DiscDamage::Reason;
  switch (damage.reason) {
    case Reason::kNone: return "";
    case Reason::kUnreadableRecords: return Tr("its folder records cannot be read");
    case Reason::kUnreadableFolder: return Tr("a folder cannot be read");
    case Reason::kReadTooMuch:
      // The cast makes the argument match %llu whichever type std::uint64_t is on the platform.
      return Format(Tr("its records lead round in a loop (more than %llu bytes read)"),
                    static_cast<unsigned long long>(damage.figure));
    case Reason::kTooManyEntries: return Tr("folders hold more entries than the image has room for");
    case Reason::kTooDeep: return Tr("folders nested deeper than a path can go");
    case Reason::kRepeatedEntries: return Tr("its records lead back to entries already read");
    case Reason::kRecordLoop: return Tr("its Rock Ridge records continue into themselves");
  }
  // Reached only by a value that matches no case; it adds nothing to the line.
  return "";
}

}  // namespace

std::string DescribeInEnglish(const DiscDamage& damage) {
  std::string text;
  // Puts "; " only between parts: one missing byte with kTooDeep gives, untranslated, "the image
  // ends 1 byte early; folders nested deeper than a path can go".
  auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += "; ";
    text += part;
  };
  if (damage.udf_unreadable)
    add(Tr("its UDF volume cannot be read, the ISO 9660 names are listed"));
  if (damage.missing_bytes != 0)
    add(Format(TrN("the image ends %llu byte early", "the image ends %llu bytes early",
                   static_cast<unsigned long>(damage.missing_bytes)),
               static_cast<unsigned long long>(damage.missing_bytes)));
  add(ReasonInEnglish(damage));
  return text;
}

}  // namespace tamberlo
