#pragma once

// Comfort noise of Annex B: the random excitation both the encoder (to keep its memories)
// and the decoder make for frames without speech, and the silence-description parameters:
// the SID gain and the SID LSFs.

#include "voxtrel/codecs/g729/lsp_prediction.h"
#include "voxtrel/codecs/g729/taming.h"

namespace voxtrel::g729 {

// The comfort noise gain: the SID gain on the first frame of silence, then moving towards it
// by 1/8 of the difference each frame.
Word16 NextNoiseGain(Word16 current, Word16 sidGain, bool firstSilentFrame);

// The standard's uniform random generator.
Word16 Random(Word16 &seed);

// Random adaptive and fixed excitation for a frame at the given gain; excitation[-154 ..
// -1] must hold the past. The encoder passes its taming errors to keep them in step.
void Calc_exc_rand(Word16 gain, Word16 excitation[], Word16 &seed, ExcitationErrors *errors);

// The SID gain index of the averaged energies (energies[i] × 2^shifts[i]) and the energy it
// decodes to, in dB; count 0 quantises the single energy kept for a lost first SID.
Word16 Qua_Sidgain(const Word16 energies[], const Word16 shifts[], Word16 count,
                   Word16 &quantisedDb);

// Quantises the noise LSPs into the three SID LSF indices and their decoded LSPs.
void lsfq_noise(const Word16 lsp[], Word16 lspQuantised[], LsfPredictorMemory &memory,
                Word16 indices[3]);

// Decodes the three SID LSF indices.
void sid_lsfq_decode(const Word16 indices[3], Word16 lsp[], LsfPredictorMemory &memory);

} // namespace voxtrel::g729
