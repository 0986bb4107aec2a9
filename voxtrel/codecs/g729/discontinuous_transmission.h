#pragma once

// The encoder side of Annex B's discontinuous transmission: the running autocorrelations
// of recent frames, the decision between a silence description and no frame, and the
// silence-description parameters.

#include "voxtrel/codecs/g729/lp_analysis.h"
#include "voxtrel/codecs/g729/lsp_prediction.h"
#include "voxtrel/codecs/g729/taming.h"

namespace voxtrel::g729 {

inline constexpr int CoefficientsPerFilter = LpcOrder + 1;

struct DtxState
{
    Word16 lspSid[LpcOrder];
    Word16 pastCoefficients[CoefficientsPerFilter];
    Word16 referenceCorrelations[CoefficientsPerFilter];
    Word16 referenceShift;
    Word16 autocorrelations[2 * CoefficientsPerFilter]; // the last two frames
    Word16 autocorrelationShifts[2];
    Word16 summedAutocorrelations[3 * CoefficientsPerFilter];
    Word16 summedShifts[3];
    Word16 energies[2];
    Word16 energyShifts[2];
    Word16 currentFrame;
    Word16 currentGain;
    Word16 energyCount;
    Word16 sidGain;
    Word16 changed;
    Word16 previousEnergy;
    Word16 framesSinceSid;
};

void Init_Cod_cng(DtxState &state);

// Keeps the frame's autocorrelations (before the lag window) for the noise estimate.
void Update_cng(DtxState &state, const Word16 autocorrelationHigh[], Word16 exponent, bool active);

struct CngResult
{
    int frameType;       // 2 silence description, 0 nothing sent
    Word16 parameters[4]; // of a silence description
};

// An inactive frame: decides whether to send a silence description, makes the comfort
// noise excitation (excitation[-154 .. 79]) and the frame's filters from the SID LSPs,
// which also become previousLspQuantised.
CngResult Cod_cng(DtxState &state, LevinsonState &levinson, Word16 excitation[],
                  bool previousActive, Word16 previousLspQuantised[],
                  Word16 quantisedLpc[2 * CoefficientsPerFilter], LsfPredictorMemory &memory,
                  Word16 &seed, ExcitationErrors &errors);

} // namespace voxtrel::g729
