/*
 * Words the reasons that the window puts after its own "could not" phrases, hence the small first
 * letter and no full stop. A failure with no wording of its own falls out of its switch to a
 * general sentence.
 */
#include "cover_window/cover_messages.h"

namespace tamberlo {

std::string NotAListingReason(cover::NotAListing why) {
  switch (why) {
    case cover::NotAListing::kBinary: return "это не список: в файле двоичные данные";
    case cover::NotAListing::kNoLineEnds: return "это не список: в файле нет ни одного конца строки";
    case cover::NotAListing::kNo: break;
  }
  return "это не список";
}

std::string GoneQueueReason(const std::string& printer_name) {
  // The name can be empty, and quoting it would leave bare «» in the message.
  if (printer_name.empty()) return "выбранного принтера больше нет";
  return "принтера «" + printer_name + "» больше нет";
}

std::string PrintFailureReason(cover::PrintFailure failure, const std::string& printer_name) {
  // Checked before the failure, as the messages below quote the name.
  if (printer_name.empty()) return "принтер не выбран";
  const std::string printer = "принтер «" + printer_name + "»";
  switch (failure) {
    case cover::PrintFailure::kPaperSize: return printer + " не берёт бумагу этого размера";
    case cover::PrintFailure::kCannotStart:
      return "не удалось начать печать на принтере «" + printer_name + "»";
    case cover::PrintFailure::kGone: return GoneQueueReason(printer_name);
    case cover::PrintFailure::kRefused:
    // Both share the general answer: for "Office" it reads "принтер «Office» не принял задание".
    case cover::PrintFailure::kNone: break;
  }
  return printer + " не принял задание";
}

}  // namespace tamberlo
