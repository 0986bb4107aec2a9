#pragma once

// Conversions between line spectral frequencies, line spectral pairs and LP coefficients.

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

// LSF (Q13 radians) to LSP (cosine domain, Q15), by table and slope, and back.
void Lsf_lsp2(const Word16 lsf[], Word16 lsp[]);
void Lsp_lsf2(const Word16 lsp[], Word16 lsf[]);

// LSP (Q15) to the normalised frequency 0 .. 0.5 (Q15), for the activity detector.
void Lsp_lsf(const Word16 lsp[], Word16 lsf[]);

// LP coefficients a[0..10] (Q12) to LSPs (Q15): the roots of the sum and difference
// polynomials found on a 50-point cosine grid, halved twice and interpolated. Without ten
// roots the previous LSPs are repeated.
void Az_lsp(const Word16 a[], Word16 lsp[], const Word16 previousLsp[]);

// LSP (Q15) to the LP coefficients a[0..10] (Q12).
void Lsp_Az(const Word16 lsp[], Word16 a[]);

// Coefficients of both sub-frames: the midpoint of old and new LSPs, then the new ones.
void Int_qlpc(const Word16 lspOld[], const Word16 lspNew[], Word16 a[2 * (LpcOrder + 1)]);

} // namespace voxtrel::g729
