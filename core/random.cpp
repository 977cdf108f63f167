// Random number generation: one library generator per call, seeded with the low 32 bits of the
// system time, so nothing of one draw survives into the next.
#include "random.h"

#include "fields.h"

#include <gmp.h>

void GenerateRandomNumber(HWND panel, unsigned long bits, int prime, int targetEditId,
                          int targetFrameId, int targetRadix)
{
    mpz_t r;
    mpz_init(r);
    gmp_randstate_t state;
    gmp_randinit_default(state);

    FILETIME now;
    now.dwLowDateTime = 0;
    now.dwHighDateTime = 0;
    GetSystemTimeAsFileTime(&now);
    gmp_randseed_ui(state, now.dwLowDateTime);

    mpz_urandomb(r, state, bits);
    if (prime) {
        // Strictly above the draw, even when the draw is itself prime.
        mpz_t t;
        mpz_init(t);
        mpz_nextprime(t, r);
        mpz_set(r, t);
        mpz_clear(t);
    }

    WriteFieldNumber(panel, r, targetEditId, targetRadix);
    SetFieldCaption(panel, targetFrameId, r);

    gmp_randclear(state);
    mpz_clear(r);
}
