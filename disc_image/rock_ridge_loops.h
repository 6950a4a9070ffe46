// Rock Ridge continuation loops, defused before libarchive sees them.
//
// A "CE" entry names a continuation area: more Rock Ridge entries, in a
// block at or past the one being read. libarchive (3.6) reads every area of
// a block before it moves on, so an area that names another area of its own
// block, or itself, keeps it there for ever without reading another byte:
// no bound on the bytes read can end it. A pointer into its own block is
// never needed (the entries could have stood there already), so such an
// entry is renamed to one that no reader knows, which readers step over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamberlo {

/// Defuses, in the n bytes read at image offset at, every well-formed "CE"
/// entry that names a continuation area in its own 2048-byte block. Returns
/// how many it defused. Bytes that only look like such an entry (in file
/// data, which is never listed) may be changed too, at no cost.
std::size_t DefuseContinuationLoops(unsigned char* bytes, std::size_t n, std::uint64_t at);

}  // namespace tamberlo
