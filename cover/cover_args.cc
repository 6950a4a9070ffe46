#include "cover/cover_args.h"

#include <string_view>

namespace tamberlo::cover {

const char kCoverUsage[] =
    "Usage: tamberlo-cover [OPTION]... [LISTING]\n"
    "Lays out LISTING (or standard input), a listing as tamberlo or tamberlo-list\n"
    "writes it, as a jewel-case cover: a front insert and a tray card with spines,\n"
    "on one sheet with crop marks, and booklet pages if the listing needs them.\n"
    "\n"
    "  -o, --output FILE     the PDF to write (default cover.pdf)\n"
    "  -t, --title TEXT      the title on the front and the spines (default: the\n"
    "                        listing's first folder name, else its file name)\n"
    "  -p, --paper SIZE      a4 or letter (default a4)\n"
    "      --preview PREFIX  also write each sheet as PREFIX-N.png at 150 dpi\n"
    "      --help            show this help and exit\n"
    "\n"
    "Exit status: 0 when the cover is written, 2 for a bad command line or input\n"
    "that is not a listing, 1 when the cover cannot be written.\n";

namespace {

class Parser {
 public:
  Parser(int argc, const char* const* argv, CoverArgs& args)
      : argc_(argc), argv_(argv), args_(args) {}

  bool Run(std::string& error) {
    bool options_done = false;
    bool have_listing = false;
    for (index_ = 1; index_ < argc_; ++index_) {
      const std::string_view arg = argv_[index_];
      if (!options_done && arg == "--") {
        options_done = true;
      } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
        if (!Option(arg, error)) return false;
        if (args_.help) return true;
      } else if (have_listing) {
        return Fail(error, "more than one LISTING given: '" + std::string(arg) + "'");
      } else {
        args_.listing = arg == "-" ? "" : std::string(arg);
        have_listing = true;
      }
    }
    return true;
  }

 private:
  static bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }

  // Long options take their value after "=" or as the next argument; short
  // ones right after the letter or as the next argument.
  bool Option(std::string_view arg, std::string& error) {
    std::string name;
    std::optional<std::string_view> value;
    if (arg.starts_with("--")) {
      const std::size_t eq = arg.find('=');
      name = std::string(arg.substr(0, eq));
      if (eq != std::string_view::npos) value = arg.substr(eq + 1);
    } else {
      name = std::string(arg.substr(0, 2));
      if (arg.size() > 2) value = arg.substr(2);
    }
    if (name == "--help") {
      if (value) return Fail(error, "option '--help' takes no value");
      return args_.help = true;
    }
    const bool known = name == "-o" || name == "--output" || name == "-t" || name == "--title" ||
                       name == "-p" || name == "--paper" || name == "--preview";
    if (!known) return Fail(error, "unknown option '" + name + "'");
    if (!value) {
      if (index_ + 1 >= argc_) return Fail(error, "option '" + name + "' needs a value");
      value = argv_[++index_];
    }
    return Set(name, std::string(*value), error);
  }

  bool Set(const std::string& name, std::string value, std::string& error) {
    if (name == "-p" || name == "--paper") {
      if (value == "a4" || value == "A4") {
        args_.paper = Paper::kA4;
      } else if (value == "letter" || value == "Letter") {
        args_.paper = Paper::kLetter;
      } else {
        return Fail(error, "option '" + name + "' needs a4 or letter, not '" + value + "'");
      }
      return true;
    }
    if (value.empty() && name != "-t" && name != "--title")
      return Fail(error, "option '" + name + "' needs a value that is not empty");
    if (name == "-o" || name == "--output") args_.output = std::move(value);
    if (name == "-t" || name == "--title") args_.title = std::move(value);
    if (name == "--preview") args_.preview = std::move(value);
    return true;
  }

  int argc_;
  const char* const* argv_;
  CoverArgs& args_;
  int index_ = 1;
};

}  // namespace

bool ParseCoverArgs(int argc, const char* const* argv, CoverArgs& args, std::string& error) {
  args = CoverArgs();
  return Parser(argc, argv, args).Run(error);
}

}  // namespace tamberlo::cover
