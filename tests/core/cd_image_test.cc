// CD images kept with their tracks (BIN/CUE, NRG, MDF/MDS, CloneCD) are read
// as they are: the data track's file system lists as the ISO image it was
// made from, the converters Debian ships agree, audio tracks are named from
// the cue sheet, and bad descriptors are one line and status 2.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "disc_image/disc_image.h"
#include "disc_image/sector_source.h"
#include "disc_image/track_layout_reader.h"
#include "tests/core/cd_images.h"
#include "tests/core/disc_images.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

class CdImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* entry : {"readme.txt", "Music/Live/concert.mp3", "Видео/клип фильма.avi",
                              "A name well past what plain ISO 9660 holds.txt", "Empty/"})
      trees_.Add(std::string("Disc/") + entry);
    iso_ = scratch_.Path("plain.iso");
    MakeImage(ImageKind::kRockRidgeJoliet, trees_.Path("Disc"), "Data Disc", iso_);
  }

  Outcome List(const std::string& what, std::vector<std::string> args = {"-L", "3", "-k"}) {
    args.push_back(what);
    return RunProgram(TAMBERLO_LIST_EXE, args, scratch_.Path("out"), scratch_.Path("err"));
  }

  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  TempTree trees_;
  TempTree scratch_;
  std::string iso_;
};

CdImage Disc(std::string iso, bool mode2 = false, std::vector<AudioTrack> audio = {},
             std::string title = "", std::string performer = "") {
  CdImage disc;
  disc.iso = std::move(iso);
  disc.mode2 = mode2;
  disc.audio = std::move(audio);
  disc.title = std::move(title);
  disc.performer = std::move(performer);
  return disc;
}

using Maker = std::string (*)(const CdImage&, const std::string&, const std::string&);

struct Format {
  const char* name;
  Maker make;
  bool mode2;
};

const Format kFormats[] = {
    {"cue mode 1", &MakeCue, false}, {"cue mode 2", &MakeCue, true},
    {"nrg", &MakeNrg, false},        {"mds mode 1", &MakeMds, false},
    {"mds mode 2", &MakeMds, true},  {"ccd mode 1", &MakeCcd, false},
    {"ccd mode 2", &MakeCcd, true},
};

TEST_F(CdImageTest, EachFormatListsAsTheIsoItWasMadeFrom) {
  const Outcome plain = List(iso_);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_NE(plain.out.find("клип фильма.avi"), std::string::npos) << plain.out;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string stem = std::string(format.name).replace(3, 1, "_");
    const std::string descriptor = format.make(Disc(iso_, format.mode2), Path(""), stem);
    const Outcome listed = List(descriptor);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out, plain.out);
    // The data file given in its place is read through the same descriptor;
    // without the descriptor, by its raw sectors alone.
    const std::string data = descriptor.substr(0, descriptor.size() - 3) +
                             (descriptor.ends_with(".cue")   ? "bin"
                              : descriptor.ends_with(".mds") ? "mdf"
                              : descriptor.ends_with(".ccd") ? "img"
                                                             : "nrg");
    EXPECT_EQ(List(data).out, plain.out);
    if (data.ends_with(".nrg")) continue;
    std::filesystem::rename(descriptor, descriptor + ".away");
    const Outcome bare = List(data);
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out, plain.out);
    std::filesystem::rename(descriptor + ".away", descriptor);
  }
}

// The data track read through each format's descriptor gives the ISO's
// bytes back, whatever range is asked for: sectors cut at either end, whole
// runs, the end of the track.
TEST_F(CdImageTest, DataTrackReadsBackAsTheIsoBytes) {
  const std::string iso = ReadFile(iso_);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string descriptor =
        format.make(Disc(iso_, format.mode2, {{"After", ""}}), Path(""), "read");
    TrackLayout layout;
    std::string fault;
    ASSERT_EQ(ReadTrackLayout(descriptor, layout, fault), LayoutRead::kRead) << fault;
    const LayoutTrack* data = FirstDataTrack(layout);
    ASSERT_NE(data, nullptr);
    std::unique_ptr<SectorSource> source = SectorSource::Open(*data, fault);
    ASSERT_NE(source, nullptr) << fault;
    EXPECT_EQ(source->Size(), iso.size());
    std::string back;
    std::size_t step = 1;
    while (back.size() < iso.size()) {
      std::string part(step, '\0');
      const std::int64_t got = source->ReadAt(back.size(), part.data(), part.size());
      ASSERT_GT(got, 0) << "at " << back.size();
      back.append(part, 0, static_cast<std::size_t>(got));
      step = step * 7 % 150001 + 1;  // 1 byte to a few dozen sectors
    }
    EXPECT_TRUE(back == iso);
    char beyond[16];
    EXPECT_EQ(source->ReadAt(iso.size(), beyond, sizeof beyond), 0);
  }
}

// Each format, turned back into an ISO by the converter Debian ships for
// it, lists as the original does.
TEST_F(CdImageTest, DebiansConvertersAgreeWithTheListing) {
  struct Peer {
    Format format;
    std::string tool;
    /// The converter's arguments after the image's descriptor or data file.
    std::vector<std::string> (*args)(const std::string& descriptor, const std::string& out);
    /// Where the converter writes the ISO for out.
    std::string suffix;
  };
  const Peer peers[] = {
      {kFormats[0], "bchunk",
       [](const std::string& cue, const std::string& out) -> std::vector<std::string> {
         return {cue.substr(0, cue.size() - 3) + "bin", cue, out};
       },
       "01.iso"},
      {kFormats[1], "bchunk",
       [](const std::string& cue, const std::string& out) -> std::vector<std::string> {
         return {cue.substr(0, cue.size() - 3) + "bin", cue, out};
       },
       "01.iso"},
      {kFormats[2], "nrg2iso",
       [](const std::string& nrg, const std::string& out) -> std::vector<std::string> {
         return {nrg, out};
       },
       ""},
      {kFormats[3], "mdf2iso",
       [](const std::string& mds, const std::string& out) -> std::vector<std::string> {
         return {mds.substr(0, mds.size() - 3) + "mdf", out};
       },
       ""},
      {kFormats[5], "ccd2iso",
       [](const std::string& ccd, const std::string& out) -> std::vector<std::string> {
         return {ccd.substr(0, ccd.size() - 3) + "img", out};
       },
       ""},
      {kFormats[6], "ccd2iso",
       [](const std::string& ccd, const std::string& out) -> std::vector<std::string> {
         return {ccd.substr(0, ccd.size() - 3) + "img", out};
       },
       ""},
  };
  for (std::size_t i = 0; i < std::size(peers); ++i) {
    const Peer& peer = peers[i];
    SCOPED_TRACE(peer.format.name);
    const std::string tool_path = "/usr/bin/" + peer.tool;
    if (access(tool_path.c_str(), X_OK) != 0) {
      std::printf("skipped: %s is not installed\n", peer.tool.c_str());
      continue;
    }
    const std::string stem = "peer " + std::to_string(i);
    const std::string descriptor =
        peer.format.make(Disc(iso_, peer.format.mode2), Path(""), stem);
    const std::string out = Path(stem + " converted");
    const Outcome converted =
        RunProgram(peer.tool, peer.args(descriptor, out), "/dev/null", Path("tool err"));
    ASSERT_EQ(converted.status, 0) << converted.err;
    const Outcome original = List(descriptor);
    const Outcome from_iso = List(out + peer.suffix);
    EXPECT_EQ(original.status, 0) << original.err;
    EXPECT_EQ(from_iso.status, 0) << from_iso.err;
    EXPECT_EQ(original.out, from_iso.out);
  }
}

// Audio tracks list as files, so in name order, which the track number
// heading each name makes the track order.
TEST_F(CdImageTest, AudioTracksAreNamedFromTheCueSheet) {
  const std::vector<AudioTrack> tracks = {
      {"Intro", ""},                 // the disc's performer, not named again
      {"Mr. Smith/Jones", "Guest"},  // another performer; "/" cannot stay
      {"Outro", "Band"},             // the disc's performer, named again
      {"", ""},                      // no title
  };
  const std::string names = "01 - Intro\r\n02 - Guest - Mr. Smith_Jones\r\n03 - Outro\r\nTrack 04\r\n";
  struct Row {
    std::string title;
    std::vector<std::string> args;
    std::string out;
  };
  const Row rows[] = {
      {"Album", {"-k"},
       "ALBUM\r\n01 - Intro.cda\r\n02 - Guest - Mr. Smith_Jones.cda\r\n03 - Outro.cda\r\n"
       "Track 04.cda\r\n\n\r\r\n"},
      {"Album", {}, "ALBUM\r\n" + names + "\n\r\r\n"},
      // Without a title the disc is the cue sheet's name.
      {"", {}, "UNTITLED\r\n" + names + "\n\r\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title + ::testing::PrintToString(row.args));
    const std::string cue = MakeCue(Disc("", false, tracks, row.title, "Band"), Path(""),
                                    row.title.empty() ? "Untitled" : "album");
    const Outcome listed = List(cue, row.args);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, row.out);
  }
}

TEST_F(CdImageTest, MixedModeDiscListsItsFileSystemWithTheAudioTracksBeside) {
  const std::vector<AudioTrack> tracks = {{"Bonus", ""}, {"", ""}};
  for (Maker make : {&MakeCue, &MakeMds, &MakeCcd}) {
    const std::string descriptor = make(Disc(iso_, false, tracks, "Mixed"), Path(""), "mixed");
    SCOPED_TRACE(descriptor);
    const Outcome listed = List(descriptor, {"-L", "1", "-k"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Only the cue sheet names its tracks.
    const std::string second = descriptor.ends_with(".cue") ? "02 - Bonus.cda" : "Track 02.cda";
    const std::string expected = "DATA DISC\r\nEMPTY\r\nMUSIC\r\nВИДЕО\r\n" +
                                 (descriptor.ends_with(".cue") ? second + "\r\n" : "") +
                                 "A name well past what plain ISO 9660 holds.txt\r\nreadme.txt\r\n" +
                                 (descriptor.ends_with(".cue") ? "" : second + "\r\n") +
                                 "Track 03.cda\r\n\n\r\r\n";
    EXPECT_EQ(listed.out, expected);
  }
}

// Cue sheets are mostly written on Windows, which has "\" for "/" and no
// letter case in names, and are often renamed after burning: the data file
// is found as that system finds it, and a name that fits more than one file
// is refused with the candidates named. The data file given alone lists
// whatever the sheet beside it says.
TEST_F(CdImageTest, CueSheetsFindTheirFilesAsWindowsDoes) {
  MakeCue(Disc(iso_), Path(""), "source");
  const std::string bin = ReadFile(Path("source.bin"));
  const std::string plain = List(iso_).out;
  struct Row {
    std::vector<std::string> files;  ///< copies of the data file
    std::string sheet;               ///< the sheet's name
    std::string named;               ///< its FILE
    std::string listed;              ///< what is listed: the sheet, or a data file
    std::string fault;               ///< "" when it lists as the ISO
  };
  const Row rows[] = {
      {{"cdda.bin"}, "disc.cue", "CDDA.BIN", "disc.cue", ""},
      {{"bins/disc.bin"}, "disc.cue", "bins\\disc.bin", "disc.cue", ""},
      {{"Bins/Disc.bin"}, "disc.cue", "BINS\\DISC.BIN", "disc.cue", ""},
      {{"disc.bin"}, "disc.cue", "C:\\Rips\\DISC.BIN", "disc.cue", ""},
      // Renamed after burning: the data file of the sheet's own name.
      {{"Renamed.BIN"}, "renamed.cue", "old name.bin", "renamed.cue", ""},
      {{"a.bin", "A.bin"}, "x.cue", "a.BIN", "x.cue",
       "line 1: FILE 'a.BIN' matches more than one file: 'A.bin', 'a.bin'"},
      {{"other.bin"}, "x.cue", "gone.bin", "x.cue", "gone.bin': No such file or directory"},
      // A data file given alone, its sheet beside it in another letter case.
      {{"cdda.bin"}, "CDDA.CUE", "CDDA.BIN", "cdda.bin", ""},
      {{"cdda.bin"}, "cdda.cue", "missing.bin", "cdda.bin", ""},
      {{"cdda.bin"}, "cdda.cue", "TRACK 01 MODE1/2352", "cdda.bin", ""},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.named + " for " + ::testing::PrintToString(row.files));
    const std::string folder = "case" + std::to_string(n++) + "/";
    std::filesystem::create_directories(Path(folder));
    for (const std::string& file : row.files) {
      std::filesystem::create_directories(std::filesystem::path(Path(folder + file)).parent_path());
      WriteBytes(Path(folder + file), bin);
    }
    WriteBytes(Path(folder + row.sheet),
               "FILE \"" + row.named + "\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    const Outcome listed = List(Path(folder + row.listed));
    if (row.fault.empty()) {
      EXPECT_EQ(listed.status, 0) << listed.err;
      EXPECT_EQ(listed.out, plain);
    } else {
      EXPECT_EQ(listed.status, 2);
      EXPECT_NE(listed.err.find(row.fault), std::string::npos) << listed.err;
    }
  }
}

// Lines of cue sheets as burning programs write them: each sheet is read,
// and its tracks named, as the row says.
TEST_F(CdImageTest, CueSheetLinesAreReadAsBurningProgramsWriteThem) {
  MakeCue(Disc(iso_, false, {{"", ""}}), Path(""), "mode1");
  MakeCue(Disc(iso_, true), Path(""), "mode2");
  // Karaoke: audio sectors with their subchannel, 2448 bytes each.
  WriteBytes(Path("karaoke.bin"), std::string(300 * 2448, '\0'));
  const std::string files = List(iso_, {"-L", "1", "-k", "-f", "-R"}).out;
  const std::string data = "FILE \"mode1.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
  // The audio track's 300 sectors end the file.
  const std::uint64_t audio_sector = std::filesystem::file_size(Path("mode1.bin")) / 2352 - 300;
  char msf[32];
  std::snprintf(msf, sizeof msf, "%02u:%02u:%02u", static_cast<unsigned>(audio_sector / 75 / 60),
                static_cast<unsigned>(audio_sector / 75 % 60), static_cast<unsigned>(audio_sector % 75));
  const std::string audio_at = std::string("INDEX 01 ") + msf + "\n";
  struct Row {
    std::string name;
    std::string sheet;
    std::string tracks;  ///< the audio tracks listed after the data track's files; "-" for a fault
    std::string fault;
  };
  const Row rows[] = {
      {"CD-i", "FILE \"mode2.bin\" BINARY\nTRACK 01 CDI/2352\nINDEX 01 00:00:00\n", "", ""},
      {"karaoke", "TITLE \"Sing\"\nFILE \"karaoke.bin\" BINARY\nTRACK 01 CDG\nTITLE \"Song\"\nINDEX 01 00:00:00\n",
       "01 - Song.cda\r\n", ""},
      {"index 00 alone", data + "TRACK 02 AUDIO\nINDEX 00 " + audio_at.substr(9), "Track 02.cda\r\n", ""},
      {"gaps", data + "POSTGAP 00:02:00\nTRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 00 " +
                   audio_at.substr(9) + audio_at + "POSTGAP 00:01:00\n",
       "Track 02.cda\r\n", ""},
      {"escaped quote", data + "TRACK 02 AUDIO\nTITLE \"say \\\"hi\\\" now\"\n" + audio_at,
       "02 - say \"hi\" now.cda\r\n", ""},
      {"slash and controls", data + "TRACK 02 AUDIO\nTITLE \"AC/DC" + std::string("\0\x01\x1b", 3) +
                                 "\tLive\"\n" + audio_at,
       "02 - AC_DC___ Live.cda\r\n", ""},
      {"catalog", "CATALOG 0123456789012\n" + data, "", ""},
      {"short catalog", "CATALOG 12345\n" + data, "-", "line 1: CATALOG needs a number of 13 digits"},
      {"catalog of letters", "CATALOG 012345678901X\n" + data, "-",
       "line 1: CATALOG needs a number of 13 digits"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(Path("lines.cue"), row.sheet);
    const Outcome listed = List(Path("lines.cue"), {"-L", "1", "-k", "-f", "-R"});
    if (row.tracks == "-") {
      EXPECT_EQ(listed.status, 2);
      EXPECT_NE(listed.err.find(row.fault), std::string::npos) << listed.err;
      continue;
    }
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Track names that start with their number come before the data
    // track's files, "Track NN" after them.
    const std::string body =
        row.sheet.find("karaoke") == std::string::npos ? files.substr(0, files.size() - 4) : "";
    const bool first = !row.tracks.empty() && row.tracks[0] >= '0' && row.tracks[0] <= '9';
    EXPECT_EQ(listed.out, (first ? row.tracks + body : body + row.tracks) + "\n\r\r\n");
  }
}

// An Enhanced CD keeps its audio first and its data after, the data track's
// file system counting from the disc's start; a data track with no file
// system is named as a folder that cannot be read, the rest still listed.
TEST_F(CdImageTest, EnhancedAndMixedModeDiscsListEveryTrackThatCanBe) {
  const std::vector<AudioTrack> songs = {{"Song", ""}, {"", ""}};
  // The data session starts after the audio and the gap between sessions.
  const std::string enhanced_iso = Path("enhanced.iso");
  const Outcome made = RunProgram(
      "genisoimage",
      {"-quiet", "-input-charset", "utf-8", "-R", "-J", "-joliet-long", "-V", "Data Disc", "-C",
       std::to_string(2 * 300 + 11400) + ",0", "-o", enhanced_iso, trees_.Path("Disc")},
      "/dev/null", Path("made err"));
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string files = List(iso_, {"-L", "1", "-k"}).out;
  const std::string end = "\n\r\r\n";
  for (Maker make : {&MakeCue, &MakeMds, &MakeCcd}) {
    CdImage enhanced = Disc(enhanced_iso, false, songs, "Enhanced");
    enhanced.audio_first = true;
    const std::string descriptor = make(enhanced, Path(""), "enhanced");
    SCOPED_TRACE(descriptor);
    const Outcome listed = List(descriptor, {"-L", "1", "-k"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Audio tracks 1 and 2, the data track 3; only the cue sheet names them.
    std::string expected = files.substr(0, files.size() - end.size());
    if (descriptor.ends_with(".cue"))
      expected.insert(expected.find("A name"), "01 - Song.cda\r\n");
    else
      expected += "Track 01.cda\r\n";
    EXPECT_EQ(listed.out, expected + "Track 02.cda\r\n" + end);

    CdImage blank = Disc("", false, songs);
    blank.blank_data = 1;
    const Outcome no_file_system = List(make(blank, Path(""), "blank"), {"-L", "2", "-k"});
    EXPECT_EQ(no_file_system.status, 1);
    EXPECT_NE(no_file_system.out.find("TRACK 01\r\n"), std::string::npos) << no_file_system.out;
    EXPECT_NE(no_file_system.out.find("Track 03.cda\r\n"), std::string::npos) << no_file_system.out;

    CdImage mixed = Disc(iso_, false, songs, "Mixed");
    mixed.blank_data = 1;
    const Outcome second_blank = List(make(mixed, Path(""), "mixed"), {"-L", "2", "-k"});
    EXPECT_EQ(second_blank.status, 1);
    EXPECT_NE(second_blank.out.find("TRACK 02\r\n"), std::string::npos) << second_blank.out;
    EXPECT_NE(second_blank.out.find("readme.txt\r\n"), std::string::npos) << second_blank.out;
  }
}

// A Video CD's files lie in the tracks after its file system's, past the end
// of the volume its track holds, which libarchive refuses: the records are
// read all the same, and list as the mounted disc does.
TEST_F(CdImageTest, VideoCdFilesPastTheirTrackAreListed) {
  trees_.Add("Svcd/MPEGAV/AVSEQ01.MPG");
  trees_.Add("Svcd/SVCD/INFO.SVD");
  const std::string iso = Path("svcd.iso");
  MakeImage(ImageKind::kPlainIso, trees_.Path("Svcd"), "SVCD", iso);
  std::string bytes = ReadFile(iso);
  const std::size_t name = bytes.find("AVSEQ01.MPG;1");
  ASSERT_NE(name, std::string::npos);
  const std::uint32_t past = static_cast<std::uint32_t>(bytes.size() / 2048 + 2000);
  for (int i = 0; i < 4; ++i) {
    bytes[name - 33 + 2 + i] = static_cast<char>(past >> (8 * i));
    bytes[name - 33 + 9 - i] = static_cast<char>(past >> (8 * i));
  }
  WriteBytes(iso, bytes);
  const std::string mounted = List(trees_.Path("Svcd")).out;
  ASSERT_NE(mounted.find("AVSEQ01.MPG"), std::string::npos);
  for (Maker make : {&MakeNrg, &MakeCue}) {
    const std::string descriptor = make(Disc(iso, true), Path(""), "svcd");
    SCOPED_TRACE(descriptor);
    const Outcome listed = List(descriptor);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, mounted);
  }
}

// Audio tracks have the bytes of their sectors as their size.
TEST_F(CdImageTest, AudioTracksHaveTheirSizeInJson) {
  const std::string cue = MakeCue(Disc("", false, {{"One", ""}}, "Album"), Path(""), "sized");
  const Outcome listed = List(cue, {"--format", "json"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("{\"type\":\"file\",\"name\":\"01 - One.cda\",\"size\":" +
                            std::to_string(300 * 2352) + ",\"time\":"),
            std::string::npos)
      << listed.out;
}

TEST_F(CdImageTest, BadInputIsOneLineAndStatus2) {
  const std::string bin = Path("good.bin");
  MakeCue(Disc(iso_), Path(""), "good");
  MakeCcd(Disc(iso_), Path(""), "good");
  const long bin_sectors = static_cast<long>(std::filesystem::file_size(bin) / 2352);
  const std::string nrg = MakeNrg(Disc(iso_), Path(""), "good");
  const std::string mds = MakeMds(Disc(iso_), Path(""), "good");
  const std::string nrg_bytes = ReadFile(nrg);
  const std::string mds_bytes = ReadFile(mds);
  // The first track's extra block, added at the end, claims more sectors
  // than the .mdf holds.
  std::string long_mds = mds_bytes;
  const std::size_t first_track = 0x58 + 24 + 3 * 80;
  const std::size_t extra = long_mds.size();
  for (int i = 0; i < 4; ++i) long_mds[first_track + 0x0C + i] = static_cast<char>(extra >> (8 * i));
  long_mds += std::string(4, '\0') + std::string("\x00\x00\x01\x00", 4);
  char past_end[64];
  std::snprintf(past_end, sizeof past_end, "%02ld:%02ld:00", (bin_sectors / 75 + 5) / 60,
                (bin_sectors / 75 + 5) % 60);
  // The footer's chunks start where the version 2 trailer's last 8 bytes say.
  std::size_t footer = 0;
  for (char c : nrg_bytes.substr(nrg_bytes.size() - 8))
    footer = footer << 8 | static_cast<unsigned char>(c);
  struct Row {
    std::string name;
    std::string bytes;
    std::string fault;  ///< what the line must say, after the path
  };
  const Row rows[] = {
      {"missing.cue", "FILE \"gone.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
       "gone.bin': No such file or directory"},
      {"past.cue",
       "FILE \"good.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 " +
           std::string(past_end) + "\n",
       "track 2 starts past the end of '" + bin + "'"},
      {"mode.cue", "FILE \"good.bin\" BINARY\nTRACK 01 MODE3/2352\nINDEX 01 00:00:00\n",
       "line 2: unknown track mode 'MODE3/2352'"},
      {"time.cue", "FILE \"good.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:61:00\n",
       "line 3: INDEX needs a number and a time mm:ss:ff"},
      {"empty.cue", "REM nothing\n", "names no track"},
      // A chunk whose size would bring the walk back to where it is.
      {"loop.nrg",
       nrg_bytes.substr(0, footer) + "CUEX" + std::string("\xFF\xFF\xFF\xF8", 4) +
           nrg_bytes.substr(footer + 8),
       "chunk CUEX runs past its end"},
      {"far.nrg", nrg_bytes.substr(0, nrg_bytes.size() - 8) + std::string("\x7F\0\0\0\0\0\0\0", 8),
       "lies outside the file"},
      {"cut.mds", mds_bytes.substr(0, 0x60), "sessions lie past its end"},
      {"cut2.mds", mds_bytes.substr(0, 0x58 + 24 + 80), "tracks lie past its end"},
      {"good.ccd", "[CloneCD]\nVersion=3\n[TRACK 1]\nMODE=1\nINDEX 1=100000\n",
       "track 1 starts past the end of '" + Path("good.img") + "'"},
      {"nomode.ccd", "[TRACK 1]\nINDEX 1=0\n", "track 1 lacks its MODE or INDEX 1"},
      {"good.mds", long_mds, "track 1 runs past the end of '" + Path("good.mdf") + "'"},
      {"good.ccd",
       "[CloneCD]\nVersion=3\n[Entry 0]\nPoint=0xa2\nPLBA=100000\n[TRACK 1]\nMODE=1\nINDEX 1=0\n",
       "its lead-out lies past the end of '" + Path("good.img") + "'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = Path(row.name);
    WriteBytes(path, row.bytes);
    const Outcome listed = List(path);
    EXPECT_EQ(listed.status, 2);
    EXPECT_EQ(listed.out, "");
    const std::string head = "tamberlo-list: not an existing folder or disc image: '" + path + "': ";
    EXPECT_EQ(listed.err.rfind(head, 0), 0u) << listed.err;
    EXPECT_NE(listed.err.find(row.fault), std::string::npos) << listed.err;
    EXPECT_EQ(listed.err.find('\n'), listed.err.size() - 1) << listed.err;
  }
  // A CloneCD sheet without its image.
  const std::string ccd = MakeCcd(Disc(iso_), Path(""), "clone");
  std::filesystem::remove(Path("clone.img"));
  const Outcome missing = List(ccd);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("clone.img': No such file or directory"), std::string::npos)
      << missing.err;
}

// Descriptors mutated at random, from a fixed seed, a few hundred of each
// format: every one opens and is read, or is refused with one line; none
// crashes, hangs or trips a sanitizer (each is read in this process).
TEST_F(CdImageTest, MutatedDescriptorsOpenOrAreRefusedWithOneLine) {
  constexpr int kCases = 300;
  std::uint32_t state = 88172645u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  // Words a cue sheet's lines are made of, for lines put in at random.
  const std::string words[] = {"FILE \"fuzz.bin\" BINARY", "TRACK 02 AUDIO", "TRACK 99 CDG",
                               "INDEX 00 00:00:00",        "INDEX 01 99:59:74", "PREGAP 00:02:00",
                               "TITLE \"\\\"\\\"\\\"\"",   "CATALOG 1",       "TRACK 03 CDI/2336",
                               "FILE \"..\\\\x\" WAVE",    "INDEX 01 00:00:1"};
  for (Maker make : {&MakeCue, &MakeNrg, &MakeMds, &MakeCcd}) {
    const std::string descriptor =
        make(Disc(iso_, false, make == &MakeNrg ? std::vector<AudioTrack>{} : std::vector<AudioTrack>{{"A", ""}}),
             Path(""), "fuzz");
    SCOPED_TRACE(descriptor);
    const std::string original = ReadFile(descriptor);
    const bool cue = descriptor.ends_with(".cue");
    int opened = 0;
    for (int i = 0; i < kCases; ++i) {
      std::string bytes = original;
      // NRG keeps its descriptor at the end of the image, past the sectors.
      const std::size_t from = descriptor.ends_with(".nrg") ? bytes.size() - 200 : 0;
      const int flips = 1 + static_cast<int>(next() % 8);
      for (int f = 0; f < flips; ++f) {
        const std::size_t at = from + next() % (bytes.size() - from);
        if (cue && next() % 3 == 0)
          bytes.insert(at, "\n" + words[next() % std::size(words)] + "\n");
        else
          bytes[at] = static_cast<char>(next());
      }
      WriteBytes(descriptor, bytes);
      OpenedImage image = DiscImage::Open(descriptor);
      if (!image) {
        const std::string line = DescribeInEnglish(image.why());
        EXPECT_FALSE(line.empty()) << "case " << i;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "case " << i << ": " << line;
        continue;
      }
      ++opened;
      (*image)->ReadFolders(true);
    }
    // The mutations leave many descriptors readable: the reading is tried.
    EXPECT_GT(opened, 0);
  }
}

}  // namespace
}  // namespace tamberlo
