// UdisksWatch: the discs UDisks2 announces on the system D-Bus, through
// sd-bus. It listens to the service's InterfacesAdded, InterfacesRemoved and
// PropertiesChanged, and to the service leaving the bus; what they say goes
// through a MediaTracker, which decides what is a disc that has just come.
// It ejects through the service too (Drive.Eject, or Loop.Delete for a loop
// device). Nothing is mounted and nothing needs root.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "media_watch/media_arrival.h"
#include "media_watch/media_tracker.h"
#include "platform/core/result.h"

struct sd_bus;
struct sd_bus_message;

namespace tamberlo {

class UdisksWatch {
 public:
  /// Connects to the system bus and asks UDisks2 what it has. Fails with
  /// one English line when the bus or the service cannot be reached.
  static Result<std::unique_ptr<UdisksWatch>, std::string> Open();
  ~UdisksWatch();
  UdisksWatch(const UdisksWatch&) = delete;
  UdisksWatch& operator=(const UdisksWatch&) = delete;

  /// Waits at most most for the bus, then handles all that came: the discs
  /// that arrived are appended. False, with why as one English line, once
  /// the bus is gone or UDisks2 has left it.
  bool Wait(std::chrono::milliseconds most, std::vector<MediaArrival>& arrivals, std::string& why);

  /// Ejects disc: false with why as one English line when the service
  /// refuses or cannot.
  bool Eject(const MediaArrival& disc, std::string& why);

  /// Takes in one signal the watch listens to; called by the bus alone.
  void Handle(sd_bus_message* message);

 private:
  UdisksWatch() = default;

  sd_bus* bus_ = nullptr;
  MediaTracker tracker_;
  std::vector<MediaArrival> arrived_;
  std::string gone_;
};

}  // namespace tamberlo
