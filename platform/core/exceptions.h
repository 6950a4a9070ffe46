// The error classes of the runtime stand-in. Every error the program raises
// derives from Exception; its message is what the default error handler shows.
#pragma once

#include <stdexcept>
#include <string>

namespace tamberlo {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

/// A string index outside the string ("Range check error").
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

/// A checked integer operation that would wrap ("Integer overflow").
class EIntOverflow : public Exception {
 public:
  EIntOverflow() : Exception("Integer overflow") {}
};

/// A thread the system could not start ("Thread creation error: <system text>").
class EThread : public Exception {
 public:
  using Exception::Exception;
};

/// A file operation that failed; Code() is the runtime's error code.
class EInOutError : public Exception {
 public:
  EInOutError(int code, const std::string& message) : Exception(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

/// A control asked to do what its state forbids ("Cannot focus a disabled or invisible window").
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace tamberlo
