// The load every kit piece shares: its record read whole into a value (the piece's ReadRecord,
// which changes nothing), and applied only when it read whole. Pieces that log a damaged record
// say so themselves, in their own words.
#pragma once

class aByteReader;

// False (the reader failed, the piece as it was) when the record does not fit the piece.
template <class Piece, class... Context>
bool ReadAndApply(Piece& piece, aByteReader& in, const Context&... context)
{
    typename Piece::Record record;
    if (!piece.ReadRecord(in, context..., record))
        return false;
    piece.Apply(record);
    return true;
}
