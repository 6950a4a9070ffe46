#include "cli/lister_args.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace tamberlo {

const char kListerUsage[] =
    "Usage: tamberlo-list [OPTION]... FOLDER\n"
    "Writes the contents list of FOLDER to standard output, every line ending in CR LF.\n"
    "FOLDER may also be an ISO 9660 or UDF disc image file, listed without mounting it.\n"
    "\n"
    "  -L, --levels N         levels to cover, any 32-bit integer (default 1)\n"
    "  -d, --folders-only     write no file lines\n"
    "  -f, --files-only       write no folder names\n"
    "  -R, --no-root          write no header line for the walked folders\n"
    "  -k, --keep-extensions  keep the extensions of file names\n"
    "  -e, --ext EXT          list only files with extension EXT; repeatable\n"
    "      --help             show this help and exit\n"
    "      --version          show the program's name and version and exit\n"
    "\n"
    "Exit status: 0 when the listing is complete, 130 after SIGINT or SIGTERM,\n"
    "2 for a bad command line, 1 when the listing cannot be written\n"
    "or the disc image is damaged.\n";

namespace {

bool ParseInt32(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

class Parser {
 public:
  Parser(int argc, const char* const* argv, ListerArgs& args) : argc_(argc), argv_(argv), args_(args) {}

  bool Run(std::string& error) {
    std::vector<std::string> folders;
    bool options_done = false;
    for (index_ = 1; index_ < argc_; ++index_) {
      const std::string_view arg = argv_[index_];
      if (options_done || arg.size() < 2 || arg[0] != '-') {
        folders.emplace_back(arg);
      } else if (arg == "--") {
        options_done = true;
      } else if (arg.substr(0, 2) == "--") {
        if (!Long(arg.substr(2), error)) return false;
      } else if (!Short(arg.substr(1), error)) {
        return false;
      }
      if (args_.help || args_.version) return true;
    }
    if (folders.empty()) return Fail(error, "no FOLDER given");
    if (folders.size() > 1) return Fail(error, "more than one FOLDER given: '" + folders[1] + "'");
    args_.options.StartFolder = folders.front();
    return true;
  }

 private:
  static bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }

  bool Long(std::string_view arg, std::string& error) {
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const bool has_value = eq != std::string_view::npos;
    const std::string option = "--" + std::string(name);
    if (name == "levels" || name == "ext") {
      std::string_view value;
      if (has_value) {
        value = arg.substr(eq + 1);
      } else if (!NextValue(value)) {
        return Fail(error, "option '" + option + "' needs a value");
      }
      return Valued(name == "levels" ? 'L' : 'e', option, value, error);
    }
    if (has_value) return Fail(error, "option '" + option + "' takes no value");
    if (name == "help") return args_.help = true;
    if (name == "version") return args_.version = true;
    if (name == "folders-only") return Flag('d');
    if (name == "files-only") return Flag('f');
    if (name == "no-root") return Flag('R');
    if (name == "keep-extensions") return Flag('k');
    return Fail(error, "unknown option '" + option + "'");
  }

  // Short options may be bundled (-dk); a value may follow at once (-L3) or
  // be the next argument (-L 3, -L -3).
  bool Short(std::string_view letters, std::string& error) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const char letter = letters[i];
      const std::string option = std::string("-") + letter;
      if (letter == 'L' || letter == 'e') {
        std::string_view value = letters.substr(i + 1);
        if (value.empty() && !NextValue(value))
          return Fail(error, "option '" + option + "' needs a value");
        return Valued(letter, option, value, error);
      }
      if (!Flag(letter)) return Fail(error, "unknown option '" + option + "'");
    }
    return true;
  }

  bool NextValue(std::string_view& value) {
    if (index_ + 1 >= argc_) return false;
    value = argv_[++index_];
    return true;
  }

  bool Flag(char letter) {
    ScanOptions& o = args_.options;
    switch (letter) {
      case 'd': o.FoldersOnly = true; return true;
      case 'f': o.FilesOnly = true; return true;
      case 'R': o.IncludeRoot = false; return true;
      case 'k': o.StripExtensions = false; return true;
      default: return false;
    }
  }

  bool Valued(char letter, const std::string& option, std::string_view value,
              std::string& error) {
    if (letter == 'L') {
      if (!ParseInt32(value, args_.options.Levels))
        return Fail(error, "option '" + option + "' needs a 32-bit integer, not '" +
                               std::string(value) + "'");
      return true;
    }
    std::string item(value);
    if (item.empty() || item.front() != '.') item.insert(item.begin(), '.');
    args_.extensions.push_back(std::move(item));
    args_.options.AllFiles = false;
    return true;
  }

  int argc_;
  const char* const* argv_;
  ListerArgs& args_;
  int index_ = 1;
};

}  // namespace

bool ParseListerArgs(int argc, const char* const* argv, ListerArgs& args, std::string& error) {
  args = ListerArgs();
  return Parser(argc, argv, args).Run(error);
}

}  // namespace tamberlo
