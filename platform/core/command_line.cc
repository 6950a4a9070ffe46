/*
 * Turns argv into one item per call to Next, which drains the letters of a bundle before it moves
 * to another argument. Long and Short look the option up in the caller's table and may take the
 * following argument as its value. Results are left in members for the accessors to read, and
 * values are views into argv, so argv and the table must outlive the parser.
 */
#include "platform/core/command_line.h"
#include "platform/core/translation.h"

namespace tamberlo {

CommandLine::CommandLine(int argc, const char* const* argv, std::span<const OptionSpec> options)
    : argc_(argc), argv_(argv), options_(options) {}

CommandLine::Item CommandLine::Next() {
  if (!bundle_.empty()) return Short();
  // Raised before use, so argv[0], the program's name, is skipped.
  if (++index_ >= argc_) return Item::kEnd;
  const std::string_view arg = argv_[index_];
  if (options_done_ || arg.size() < 2 || arg[0] != '-') {
    value_ = arg;
    return Item::kOperand;
  }
  if (arg == "--") {
    options_done_ = true;
    return Next();
  }
  if (arg.starts_with("--")) return Long(arg.substr(2));
  bundle_ = arg.substr(1);
  return Short();
}

CommandLine::Item CommandLine::Long(std::string_view arg) {
  const std::size_t eq = arg.find('=');
  // Without "=", eq is npos and the whole of arg becomes the name.
  const std::string_view name = arg.substr(0, eq);
  written_ = "--" + std::string(name);
  spec_ = nullptr;
  for (const OptionSpec& option : options_)
    if (!option.name.empty() && option.name == name) spec_ = &option;
  if (spec_ == nullptr) return Fail(Format(Tr("unknown option '%s'"), written_.c_str()));
  const bool has_value = eq != std::string_view::npos;
  if (!spec_->takes_value) {
    if (has_value) return Fail(Format(Tr("option '%s' takes no value"), written_.c_str()));
    value_ = {};
    return Item::kOption;
  }
  if (has_value) {
    value_ = arg.substr(eq + 1);
  } else if (index_ + 1 < argc_) {
    value_ = argv_[++index_];
  } else {
    return Fail(Format(Tr("option '%s' needs a value"), written_.c_str()));
  }
  return Item::kOption;
}

CommandLine::Item CommandLine::Short() {
  const char letter = bundle_.front();
  bundle_.remove_prefix(1);
  written_ = std::string("-") + letter;
  spec_ = nullptr;
  for (const OptionSpec& option : options_)
    if (option.letter != '\0' && option.letter == letter) spec_ = &option;
  if (spec_ == nullptr) return Fail(Format(Tr("unknown option '%s'"), written_.c_str()));
  value_ = {};
  if (!spec_->takes_value) return Item::kOption;
  // What is left of the bundle is the value, even if it looks like letters: "-L3" leaves "3" here.
  // Emptying the bundle keeps Next from reading it again as options.
  if (!bundle_.empty()) {
    value_ = bundle_;
    bundle_ = {};
  } else if (index_ + 1 < argc_) {
    value_ = argv_[++index_];
  } else {
    return Fail(Format(Tr("option '%s' needs a value"), written_.c_str()));
  }
  return Item::kOption;
}

CommandLine::Item CommandLine::Fail(std::string text) {
  error_ = std::move(text);
  // Drops the letters after a bad one, so a further Next goes on with the next argument.
  bundle_ = {};
  return Item::kError;
}

}  // namespace tamberlo
