#pragma once

#include "engine/blocks/LookupTable.h"

#include <vector>

// Immutable tables that every instance in the process reads. Each is built
// once, at its first call (C++ initialises a function's static in one thread
// while others that reach it wait), and lives until the process ends, so no
// instance pays for them again and none holds a copy.
//
// The first call allocates and computes: make it from a constructor or from
// prepare (message thread), never from the audio thread. Afterwards every
// call is a plain read, lock-free and allocation-free on any thread.
namespace SharedTables
{
// tanh over -6..6 in steps of 0.0001: BasicLookupTable<T>::makeTanh (0.0001).
template<typename T>
const BasicLookupTable<T>& tanh();
template<>
const LookupTable& tanh<double>();
template<>
const FloatLookupTable& tanh<float>();

// 10^(dB / 20) over -320..100 dB in steps of 0.001 dB:
// LookupTable::makeDecibelToGain (-320, 100, 0.001).
const LookupTable& decibelToGain();

// The distortion compressor's two tables of 32768 entries (x = i / 32767):
// 20 log10 (x) dB (-320 at 0), and 10^(-x 40 / 20).
const std::vector<double>& compressorDecibels();
const std::vector<double>& compressorGains();
} // namespace SharedTables
