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

TEST_F(CdImageTest, BadInputIsOneLineAndStatus2) {
  const std::string bin = Path("good.bin");
  MakeCue(Disc(iso_), Path(""), "good");
  MakeCcd(Disc(iso_), Path(""), "good");
  const long bin_sectors = static_cast<long>(std::filesystem::file_size(bin) / 2352);
  const std::string nrg = MakeNrg(Disc(iso_), Path(""), "good");
  const std::string mds = MakeMds(Disc(iso_), Path(""), "good");
  const std::string nrg_bytes = ReadFile(nrg);
  const std::string mds_bytes = ReadFile(mds);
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

}  // namespace
}  // namespace tamberlo
