// The sample disc that the engine, lister and window tests all list: the
// files below its folder and what the walk makes of them. Every listing here
// is for a start folder named Disc (any case) with the window's default
// options unless its name says otherwise; "\n\r" is the separator line.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tamberlo::sample_disc {

using Lines = std::vector<std::string>;

inline const std::string kSep = "\n\r";

/// The files below the disc's folder; their folders are made with them.
inline constexpr std::array<const char*, 6> kFiles = {
    "autorun.inf",      "readme.txt",   "Music/track01.mp3", "Music/track02.mp3",
    "Music/Live/concert.mp3", "Video/clip.avi"};

inline const Lines kLevels1 = {"DISC", "MUSIC", "VIDEO", "autorun", "readme", kSep};
inline const Lines kLevels2 = {"DISC",  "MUSIC", "LIVE", "track01", "track02", kSep,
                               "VIDEO", "clip",  kSep,   "autorun", "readme",  kSep};
/// Also the listing for any deeper level count: the disc has no deeper folder.
inline const Lines kLevels3 = {"DISC",    "MUSIC", "LIVE", "concert", kSep,
                               "track01", "track02", kSep, "VIDEO",   "clip",
                               kSep,      "autorun", "readme", kSep};
inline const Lines kFoldersOnly2 = {"DISC", "MUSIC", "LIVE", kSep, "VIDEO", kSep, kSep};
inline const Lines kFilesOnly2 = {"track01", "track02", kSep, "clip", kSep,
                                  "autorun", "readme",  kSep};
inline const Lines kNoRoot1 = {"MUSIC", "VIDEO", "autorun", "readme", kSep};
inline const Lines kKeepExtensions1 = {"DISC", "MUSIC", "VIDEO", "autorun.inf", "readme.txt",
                                       kSep};
/// Files filtered to .mp3, 3 levels.
inline const Lines kMp3Only3 = {"DISC",    "MUSIC",   "LIVE", "concert", kSep, "track01",
                                "track02", kSep,      "VIDEO", kSep,     kSep};

}  // namespace tamberlo::sample_disc
