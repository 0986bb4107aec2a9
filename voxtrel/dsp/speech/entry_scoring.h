#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "voxtrel/dsp/speech/entry_ranking.h"
#include "voxtrel/dsp/speech/name_lattice.h"
#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel::speech {

// The readings of an entry's GB2312 double-byte characters (bytes below 0x80 dropped), at
// most eight characters of at most four readings, through the model file's lexicon.
std::vector<CharacterReadings> EntryReadings(const SpeechModel &model, const std::string &gbk);

// Every entry scored against the utterance's feature frames and ranked. No frames: an
// empty ranking of score 0.
EntryRanking ScoreEntries(const SpeechModel &model, std::span<const FeatureVector> frames,
                          const std::vector<std::string> &entries);

} // namespace voxtrel::speech
