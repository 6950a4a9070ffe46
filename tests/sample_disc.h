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

/// A fuller disc, listed 3 levels deep with extensions kept: 62 lines,
/// every name of 12 characters or fewer but two. The disc label's tests set it.
inline const Lines kFull62 = {
    "DISC", "МУЗЫКА", "LIVE", "концерт.mp3", "бис.mp3", kSep,
    "трек01.mp3", "трек02.mp3", "трек03.mp3", "трек04.mp3", "трек05.mp3", "трек06.mp3",
    "трек07.mp3", "трек08.mp3", "трек09.mp3", "трек10.mp3", "трек11.mp3", "трек12.mp3", kSep,
    "VIDEO", "clip.avi", "интервью.avi", "Клип 1998 года (режиссёрская версия).avi", kSep,
    "NOEXT", "Makefile", "configure", "install-sh", "ltmain", "depcomp", "missing", "compile",
    "ChangeLog", "Copying", "News", kSep,
    "ФОТО", "IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG", "IMG_0005.JPG",
    "IMG_0006.JPG", "IMG_0007.JPG", "IMG_0008.JPG", "IMG_0009.JPG", "IMG_0010.JPG",
    "IMG_0011.JPG", "IMG_0012.JPG", "IMG_0013.JPG", "IMG_0014.JPG", "IMG_0015.JPG",
    "IMG_0016.JPG", kSep,
    "autorun.inf", "readme.txt", "RUN.EXE", "SETUP.EXE", "ИНСТРУКЦИЯ.PDF", "setup.ini",
    "icon.ico", kSep};

}  // namespace tamberlo::sample_disc
