/*
 * Follows UDisks2 over the system D-Bus and turns its messages into facts for the tracker. Open
 * subscribes to the signals, reads all the objects the service holds and only then lets the
 * tracker announce. From there on Wait drives everything: it makes sd-bus dispatch signals to
 * OnSignal and Handle, which queue discs in arrived_ or note in gone_ that the service left, and
 * then hands the results to the caller. Eject is a separate blocking call on the same connection.
 */
#include "media_watch/udisks_watch.h"
#include "platform/core/translation.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace tamberlo {
namespace {

constexpr char kService[] = "org.freedesktop.UDisks2";
constexpr char kManager[] = "/org/freedesktop/UDisks2";
// These names are compared whole with the interface names in messages, and the last two also
// address the calls that eject.
constexpr char kBlock[] = "org.freedesktop.UDisks2.Block";
constexpr char kDrive[] = "org.freedesktop.UDisks2.Drive";
constexpr char kLoop[] = "org.freedesktop.UDisks2.Loop";
// A call the service does not answer in this long is taken as unanswered:
// nothing waits for ever on a daemon that hangs.
constexpr std::uint64_t kCallMicroseconds = 10'000'000;

// Owns the error that sd-bus fills in, and frees it on every way out. Line prefers the service's
// own message; without one it describes the status, a negative errno value, hence the minus sign.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
  std::string Line(int status) const {
    if (error.message != nullptr) return error.message;
    return std::strerror(-status);
  }
};

// Holds one reference to a message. Strings read from a message point into it, so they must be
// copied or used before this goes.
struct MessageRef {
  sd_bus_message* message = nullptr;
  ~MessageRef() { sd_bus_message_unref(message); }
};

// The variant's value when it holds the type wanted; else it is skipped.
// Each returns false only for a message that cannot be read at all.
bool EnterVariant(sd_bus_message* m, const char* contents, bool& held) {
  char type = 0;
  const char* inside = nullptr;
  // Peeking gives 0 at the end of the container and a negative value on error; neither leaves a
  // variant to read.
  if (sd_bus_message_peek_type(m, &type, &inside) <= 0 || type != 'v') return false;
  held = inside != nullptr && std::strcmp(inside, contents) == 0;
  if (!held) return sd_bus_message_skip(m, "v") >= 0;
  // When held is true the variant is now open, and the caller must exit it after reading the
  // value.
  return sd_bus_message_enter_container(m, 'v', contents) > 0;
}

// The type is 's' or 'o', which sd-bus both reads as a C string. A value of another type leaves
// the target unset and still returns true, so one odd property does not spoil the whole message.
bool ReadString(sd_bus_message* m, char type, std::optional<std::string>& into) {
  const char contents[2] = {type, '\0'};
  bool held = false;
  if (!EnterVariant(m, contents, held)) return false;
  if (!held) return true;
  const char* text = nullptr;
  if (sd_bus_message_read_basic(m, type, &text) < 0) return false;
  into = text != nullptr ? text : "";
  return sd_bus_message_exit_container(m) >= 0;
}

bool ReadBytes(sd_bus_message* m, std::optional<std::string>& into) {
  bool held = false;
  if (!EnterVariant(m, "ay", held)) return false;
  if (!held) return true;
  const void* bytes = nullptr;
  size_t size = 0;
  if (sd_bus_message_read_array(m, 'y', &bytes, &size) < 0) return false;
  std::string text(static_cast<const char*>(bytes), size);
  // The service gives the device as a C string, its zero byte included.
  const std::size_t zero = text.find('\0');
  // "/dev/sr0" comes as nine bytes and is kept as eight. With the zero byte left in,
  // CheckedDevicePath would refuse it as a control character.
  if (zero != std::string::npos) text.resize(zero);
  into = std::move(text);
  return sd_bus_message_exit_container(m) >= 0;
}

template <typename T>
bool ReadNumber(sd_bus_message* m, char type, std::optional<T>& into) {
  const char contents[2] = {type, '\0'};
  bool held = false;
  if (!EnterVariant(m, contents, held)) return false;
  if (!held) return true;
  T value{};
  // sd-bus stores a boolean as an int, so reading straight into a one-byte bool would write past
  // it. For other types T must have exactly the width of the D-Bus type, as std::uint64_t has for
  // 't'.
  if (type == 'b') {
    int flag = 0;
    if (sd_bus_message_read_basic(m, 'b', &flag) < 0) return false;
    value = static_cast<T>(flag != 0);
  } else if (sd_bus_message_read_basic(m, type, &value) < 0) {
    return false;
  }
  into = value;
  return sd_bus_message_exit_container(m) >= 0;
}

// One interface's a{sv}, into facts; the properties not looked at are
// skipped whatever they hold.
bool ReadProperties(sd_bus_message* m, const std::string& interface, ObjectFacts& facts) {
  if (sd_bus_message_enter_container(m, 'a', "{sv}") <= 0) return false;
  const bool block = interface == kBlock, drive = interface == kDrive;
  // Set even if no property follows: that the interface is there is a fact in itself, and the
  // reads below need the struct to exist.
  if (block) facts.block.emplace();
  if (drive) facts.drive.emplace();
  for (;;) {
    const int entered = sd_bus_message_enter_container(m, 'e', "sv");
    if (entered < 0) return false;
    // Zero is the end of the array; a negative value is a message that cannot be read.
    if (entered == 0) break;
    const char* key = nullptr;
    if (sd_bus_message_read_basic(m, 's', &key) < 0 || key == nullptr) return false;
    const std::string name = key;
    bool read = true;
    if (block && name == "Device") read = ReadBytes(m, facts.block->device);
    else if (block && name == "IdType") read = ReadString(m, 's', facts.block->id_type);
    else if (block && name == "IdLabel") read = ReadString(m, 's', facts.block->id_label);
    else if (block && name == "Drive") read = ReadString(m, 'o', facts.block->drive);
    else if (block && name == "Size") read = ReadNumber(m, 't', facts.block->size);
    else if (drive && name == "Optical") read = ReadNumber(m, 'b', facts.drive->optical);
    else if (drive && name == "OpticalBlank") read = ReadNumber(m, 'b', facts.drive->optical_blank);
    else if (drive && name == "MediaAvailable") read = ReadNumber(m, 'b', facts.drive->media_available);
    else read = sd_bus_message_skip(m, "v") >= 0;
    // Each branch has consumed exactly one variant, so the entry is at its end and can be left.
    if (!read || sd_bus_message_exit_container(m) < 0) return false;
  }
  return sd_bus_message_exit_container(m) >= 0;
}

// a{sa{sv}}: an object's interfaces with their properties.
bool ReadInterfaces(sd_bus_message* m, ObjectFacts& facts) {
  if (sd_bus_message_enter_container(m, 'a', "{sa{sv}}") <= 0) return false;
  for (;;) {
    const int entered = sd_bus_message_enter_container(m, 'e', "sa{sv}");
    if (entered < 0) return false;
    if (entered == 0) break;
    const char* interface = nullptr;
    if (sd_bus_message_read_basic(m, 's', &interface) < 0 || interface == nullptr) return false;
    if (!ReadProperties(m, interface, facts)) return false;
    // The interface's presence alone marks a loop device; ReadProperties has skipped over its
    // properties.
    facts.loop = facts.loop || std::strcmp(interface, kLoop) == 0;
    if (sd_bus_message_exit_container(m) < 0) return false;
  }
  return sd_bus_message_exit_container(m) >= 0;
}

// Bridges sd-bus's C callback to the object given as user data when the match was added. Returning
// 0 lets sd-bus carry on with its other handlers.
int OnSignal(sd_bus_message* message, void* watch, sd_bus_error*) {
  static_cast<UdisksWatch*>(watch)->Handle(message);
  return 0;
}

}  // namespace

Result<std::unique_ptr<UdisksWatch>, std::string> UdisksWatch::Open() {
  using Failure = Failed<std::string>;
  // The handlers get this object's raw address, which stays the same when the unique_ptr is
  // returned. A failure below destroys the object, and its destructor closes the bus.
  std::unique_ptr<UdisksWatch> watch(new UdisksWatch());
  int status = sd_bus_open_system(&watch->bus_);
  if (status < 0) return Failure{Format(Tr("cannot reach the system D-Bus: %s"), std::strerror(-status))};
  // Holds for the later method calls on this connection, both the first listing and an eject.
  sd_bus_set_method_call_timeout(watch->bus_, kCallMicroseconds);
  // Listening first, asking second: nothing that happens between is lost.
  for (const char* member : {"InterfacesAdded", "InterfacesRemoved"}) {
    // No slot is asked for, so the match lives as long as the bus connection.
    status = sd_bus_match_signal(watch->bus_, nullptr, kService, nullptr,
                                 "org.freedesktop.DBus.ObjectManager", member, &OnSignal, watch.get());
    // The failed status is kept: the checks below skip the remaining matches and report this first
    // error.
    if (status < 0) break;
  }
  if (status >= 0)
    status = sd_bus_match_signal(watch->bus_, nullptr, kService, nullptr,
                                 "org.freedesktop.DBus.Properties", "PropertiesChanged", &OnSignal,
                                 watch.get());
  if (status >= 0)
    status = sd_bus_match_signal(watch->bus_, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "NameOwnerChanged", &OnSignal, watch.get());
  if (status < 0) return Failure{Format(Tr("cannot listen on the system D-Bus: %s"), std::strerror(-status))};
  BusError error;
  MessageRef reply;
  status = sd_bus_call_method(watch->bus_, kService, kManager, "org.freedesktop.DBus.ObjectManager",
                              "GetManagedObjects", &error.error, &reply.message, "");
  if (status < 0)
    return Failure{Format(Tr("UDisks2 does not answer on the system D-Bus: %s"), error.Line(status).c_str())};
  sd_bus_message* m = reply.message;
  if (sd_bus_message_enter_container(m, 'a', "{oa{sa{sv}}}") <= 0)
    return Failure{std::string(Tr("UDisks2 answered what it holds in a form not understood"))};
  for (;;) {
    const int entered = sd_bus_message_enter_container(m, 'e', "oa{sa{sv}}");
    if (entered <= 0) break;
    const char* path = nullptr;
    ObjectFacts facts;
    if (sd_bus_message_read_basic(m, 'o', &path) < 0 || path == nullptr || !ReadInterfaces(m, facts) ||
        sd_bus_message_exit_container(m) < 0)
      return Failure{std::string(Tr("UDisks2 answered what it holds in a form not understood"))};
    watch->tracker_.Known(path, facts);
  }
  // Only after the whole answer, since a block device may be listed before the drive that decides
  // whether it holds a disc.
  watch->tracker_.StartAnnouncing();
  return watch;
}

// Sends what is still queued, closes the connection and drops it, and with it the matches that
// point to this object.
UdisksWatch::~UdisksWatch() { sd_bus_flush_close_unref(bus_); }

// Runs inside sd_bus_process, so it only updates the tracker and queues results for Wait. A signal
// whose arguments cannot be read is dropped before it reaches the tracker.
void UdisksWatch::Handle(sd_bus_message* m) {
  const char* member = sd_bus_message_get_member(m);
  if (member == nullptr) return;
  // The match covers every name on the bus, so the name is compared here. An empty new owner means
  // the name was given up: "org.freedesktop.UDisks2", ":1.42", "" sets gone_, while a change to a
  // new owner does not.
  if (std::strcmp(member, "NameOwnerChanged") == 0) {
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &before, &after) >= 0 && name != nullptr &&
        std::strcmp(name, kService) == 0 && after != nullptr && *after == '\0')
      gone_ = Tr("UDisks2 has left the system D-Bus");
    return;
  }
  if (std::strcmp(member, "InterfacesAdded") == 0) {
    const char* path = nullptr;
    ObjectFacts facts;
    if (sd_bus_message_read_basic(m, 'o', &path) < 0 || path == nullptr || !ReadInterfaces(m, facts)) return;
    // One message can bring several discs, as when a drive's change affects more than one block
    // device.
    for (MediaArrival& disc : tracker_.Update(path, facts)) arrived_.push_back(std::move(disc));
  } else if (std::strcmp(member, "InterfacesRemoved") == 0) {
    const char* path = nullptr;
    if (sd_bus_message_read_basic(m, 'o', &path) < 0 || path == nullptr) return;
    char** names = nullptr;
    // sd-bus allocates both the array and each string for the caller, so the loop frees the
    // strings and the array goes after it.
    if (sd_bus_message_read_strv(m, &names) < 0) return;
    bool block = false, drive = false, loop = false;
    for (char** name = names; name != nullptr && *name != nullptr; ++name) {
      block = block || std::strcmp(*name, kBlock) == 0;
      drive = drive || std::strcmp(*name, kDrive) == 0;
      loop = loop || std::strcmp(*name, kLoop) == 0;
      free(*name);
    }
    free(names);
    tracker_.Removed(path, block, drive, loop);
  } else if (std::strcmp(member, "PropertiesChanged") == 0) {
    // The object is named by the message's path; the arguments start with the interface whose
    // properties changed.
    const char* path = sd_bus_message_get_path(m);
    const char* interface = nullptr;
    if (path == nullptr || sd_bus_message_read_basic(m, 's', &interface) < 0 || interface == nullptr) return;
    // The loop flag stays false here even for a loop device; Merge only ever adds it, so the known
    // flag is not lost.
    ObjectFacts facts;
    if (!ReadProperties(m, interface, facts)) return;
    // Only the interfaces looked at say anything.
    if (!facts.block && !facts.drive) return;
    for (MediaArrival& disc : tracker_.Update(path, facts)) arrived_.push_back(std::move(disc));
  }
}

bool UdisksWatch::Wait(std::chrono::milliseconds most, std::vector<MediaArrival>& arrivals,
                       std::string& why) {
  // Dispatches until sd_bus_process returns 0, meaning nothing is left to do; a positive value
  // means there may be more.
  const auto handle_all = [&]() {
    for (;;) {
      const int status = sd_bus_process(bus_, nullptr);
      if (status < 0) {
        why = Format(Tr("lost the system D-Bus: %s"), std::strerror(-status));
        return false;
      }
      if (status == 0) return true;
    }
  };
  // Signals that came in during a blocking call, in Open or Eject, may already be queued, so they
  // are handled before any sleep.
  if (!handle_all()) return false;
  if (arrived_.empty() && gone_.empty()) {
    // sd-bus counts in microseconds: 500 ms becomes 500000. A wait that runs out is no error; Wait
    // then returns true with no new arrivals. The time must not be negative, as it is cast to an
    // unsigned type.
    const int status = sd_bus_wait(bus_, static_cast<std::uint64_t>(most.count()) * 1000);
    if (status < 0) {
      why = Format(Tr("lost the system D-Bus: %s"), std::strerror(-status));
      return false;
    }
    if (!handle_all()) return false;
  }
  // Added to what the caller's vector already holds, and before gone_ is looked at, so discs that
  // came before the service left are still delivered.
  for (MediaArrival& disc : arrived_) arrivals.push_back(std::move(disc));
  arrived_.clear();
  if (!gone_.empty()) {
    // gone_ stays set, so a further Wait fails again with the same reason.
    why = gone_;
    return false;
  }
  return true;
}

bool UdisksWatch::Eject(const MediaArrival& disc, std::string& why) {
  BusError error;
  // A loop device, or a disc without a drive, is ended by calling Delete on its block object;
  // otherwise Eject goes to the drive's object.
  const bool loop = disc.loop || disc.drive.empty();
  const std::string& object = loop ? disc.object : disc.drive;
  // The options dictionary is sent empty, hence the count of 0. The call blocks until the service
  // answers or the timeout set in Open runs out.
  const int status = sd_bus_call_method(bus_, kService, object.c_str(), loop ? kLoop : kDrive,
                                        loop ? "Delete" : "Eject", &error.error, nullptr, "a{sv}", 0);
  if (status >= 0) return true;
  why = Format(Tr("cannot eject %s: %s"), disc.device.c_str(), error.Line(status).c_str());
  return false;
}

}  // namespace tamberlo
