// CD images for tests in the formats burning programs keep (BIN/CUE, NRG,
// MDF/MDS, CloneCD), made by wrapping an ISO image's 2048-byte sectors into
// the raw sectors and descriptors each format stores.
#pragma once

#include <string>
#include <vector>

namespace tamberlo {

struct AudioTrack {
  std::string title;      ///< empty: the cue sheet names no title
  std::string performer;  ///< empty: the cue sheet names none
};

struct CdImage {
  /// The ISO image whose sectors make the data track; none for an audio CD.
  std::string iso;
  /// Mode 2 Form 1 raw sectors rather than Mode 1 (where the format stores
  /// raw sectors).
  bool mode2 = false;
  /// Audio tracks after the data track, each a few seconds of silence.
  std::vector<AudioTrack> audio;
  /// The audio tracks first, the data track after them, as on an Enhanced
  /// CD (whose file system is made to count from its disc address).
  bool audio_first = false;
  /// Data tracks of zeros, no file system in them, after the first.
  std::size_t blank_data = 0;
  /// The disc's TITLE and PERFORMER in a cue sheet.
  std::string title;
  std::string performer;
};

/// Writes folder/stem.bin and folder/stem.cue; returns the .cue's path.
std::string MakeCue(const CdImage& disc, const std::string& folder, const std::string& stem);
/// Writes folder/stem.nrg, its data track as Nero stores an ISO: 2048-byte
/// sectors after a pregap of 150, with a version 2 footer; returns its path.
std::string MakeNrg(const CdImage& disc, const std::string& folder, const std::string& stem);
/// Writes folder/stem.mdf and folder/stem.mds; returns the .mds's path.
std::string MakeMds(const CdImage& disc, const std::string& folder, const std::string& stem);
/// Writes folder/stem.img, .sub and .ccd; returns the .ccd's path.
std::string MakeCcd(const CdImage& disc, const std::string& folder, const std::string& stem);

/// Writes bytes to path, replacing what was there; fails the test if it can't.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tamberlo
