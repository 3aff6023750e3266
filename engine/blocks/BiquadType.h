#pragma once

// Response codes of the state-variable filter sections. The numbers are part
// of the contract (owners store and compare them); 6 is unused.
enum class BiquadType : int
{
    off = 0,
    lowPass = 1,
    bandPass = 2,
    highPass = 3,
    bandReject = 4,
    lowMinusHigh = 5,
    bell = 7,
    lowShelf = 8,
    highShelf = 9,
    allPass = 10
};
