// Messages for a person in the user's language, through GNU gettext's
// catalogue "tamberlo". The English text is the key and what is shown where
// no translation is installed or the locale asks for none (LANG=C); a
// library words its failures through this alone, so that it needs nothing
// from the program it runs in. The programs read the catalogue from where
// they were built or installed (cli_frame/program_frame.h).
#pragma once

#include <libintl.h>

#include <string>

/// Marks text for the catalogue where it is only kept (a table, a constant):
/// it is looked up where it is shown.
#define N_(text) text

namespace tamberlo {

inline constexpr char kTextDomain[] = "tamberlo";

/// english in the user's language. format_arg lets the compiler check a
/// format's arguments against the English text.
__attribute__((format_arg(1))) inline const char* Tr(const char* english) {
  return dgettext(kTextDomain, english);
}

/// The form of one or many that suits count: "%d disc" / "%d discs" in
/// English, three forms in Russian.
__attribute__((format_arg(1), format_arg(2))) inline const char* TrN(const char* one,
                                                                     const char* many,
                                                                     unsigned long count) {
  return dngettext(kTextDomain, one, many, count);
}

/// printf into a string: translated texts take their values by place.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...);

}  // namespace tamberlo
