#include "voxtrel/codecs/g729/lsp_conversion.h"

namespace voxtrel::g729 {

namespace {

// Coefficients of the symmetric (or antisymmetric) polynomial from every second LSP, Q24.
void Get_lsp_pol(const Word16 *lsp, Word32 f[6])
{
    f[0] = L_mult(4096, 2048);
    f[1] = L_msu(0, lsp[0], 512);
    for (int i = 2; i <= 5; ++i) {
        const Word16 value = lsp[2 * (i - 1)];
        f[i] = f[i - 2];
        for (int j = i; j > 1; --j) {
            Word16 high;
            Word16 low;
            L_Extract(f[j - 1], high, low);
            const Word32 product = L_shl(Mpy_32_16(high, low, value), 1);
            f[j] = L_add(f[j], f[j - 2]);
            f[j] = L_sub(f[j], product);
        }
        f[1] = L_msu(f[1], value, 512);
    }
}

} // namespace

void Lsf_lsp2(const Word16 lsf[], Word16 lsp[])
{
    for (int i = 0; i < LpcOrder; ++i) {
        const Word16 frequency = mult(lsf[i], 20861);
        Word16 index = shr(frequency, 8);
        const Word16 offset = static_cast<Word16>(frequency & 0x00ff);
        if (sub(index, CosineTableSize - 1) > 0)
            index = CosineTableSize - 1;
        const Word32 step = L_mult(CosineSlope[index], offset);
        lsp[i] = add(CosineTable[index], extract_l(L_shr(step, 13)));
    }
}

void Lsp_Az(const Word16 lsp[], Word16 a[])
{
    Word32 f1[6];
    Word32 f2[6];
    Get_lsp_pol(&lsp[0], f1);
    Get_lsp_pol(&lsp[1], f2);
    for (int i = 5; i > 0; --i) {
        f1[i] = L_add(f1[i], f1[i - 1]);
        f2[i] = L_sub(f2[i], f2[i - 1]);
    }
    a[0] = 4096;
    for (int i = 1, j = 10; i <= 5; ++i, --j) {
        a[i] = extract_l(L_shr_r(L_add(f1[i], f2[i]), 13));
        a[j] = extract_l(L_shr_r(L_sub(f1[i], f2[i]), 13));
    }
}

void Int_qlpc(const Word16 lspOld[], const Word16 lspNew[], Word16 a[2 * (LpcOrder + 1)])
{
    Word16 middle[LpcOrder];
    for (int i = 0; i < LpcOrder; ++i)
        middle[i] = add(shr(lspNew[i], 1), shr(lspOld[i], 1));
    Lsp_Az(middle, a);
    Lsp_Az(lspNew, a + LpcOrder + 1);
}

} // namespace voxtrel::g729
