// Calculator operations: which library call each button stands for, what an empty operand counts as,
// the division-by-zero rule, and where each outcome and caption is written.
#include "operations.h"

#include "callbacks.h"
#include "fields.h"

#include <gmp.h>

// Verdicts shown by the primality test, by the library's answer 0, 1 or 2.
static const char *const kVerdictTexts[3] = {
    "Number is definitely composite",
    "Number is probably prime",
    "Number is definitely prime",
};

// The library decides primality exactly only up to this bound; above it a "definitely" would
// depend on the library's version, so the program never claims more than "probably".
static const unsigned long kExactPrimeBound = 1000000UL;

static void ReadOperand(HWND panel, int field, mpz_t number)
{
    if (ReadFieldNumber(panel, FieldEditId(field), GetFieldBase(field), number) == 0)
        mpz_set_ui(number, 0);
}

void DoBinaryOperation(HWND panel, int code)
{
    if (code < OP_ADD || code > OP_XOR)
        return;

    mpz_t a, b, r;
    mpz_init(a);
    mpz_init(b);
    mpz_init(r);
    ReadOperand(panel, FIELD_FIRST, a);
    ReadOperand(panel, FIELD_SECOND, b);

    if ((code == OP_DIV || code == OP_MOD) && mpz_cmp_ui(b, 0) == 0) {
        char text[100];
        sprintf_s(text, sizeof text, "division by zero");
        mpz_set_ui(r, 0);
        SetDlgItemTextA(panel, FieldEditId(FIELD_RESULT), text);
    } else {
        switch (code) {
        case OP_ADD:
            mpz_add(r, a, b);
            break;
        case OP_SUB:
            mpz_sub(r, a, b);
            break;
        case OP_MUL:
            mpz_mul(r, a, b);
            break;
        case OP_DIV:
            mpz_tdiv_q(r, a, b);
            break;
        case OP_MOD:
            mpz_mod(r, a, b);
            break;
        case OP_AND:
            mpz_and(r, a, b);
            break;
        case OP_OR:
            mpz_ior(r, a, b);
            break;
        case OP_XOR:
            mpz_xor(r, a, b);
            break;
        }
        WriteFieldNumber(panel, r, FieldEditId(FIELD_RESULT), GetFieldBase(FIELD_RESULT));
    }
    SetFieldCaption(panel, FieldFrameId(FIELD_RESULT), r);

    mpz_clear(a);
    mpz_clear(b);
    mpz_clear(r);
}

int ShiftField(HWND panel, int editId, int radix, int left, int frameId, unsigned long count)
{
    mpz_t n;
    mpz_init(n);
    if (ReadFieldNumber(panel, editId, radix, n) == 0) {
        mpz_clear(n);
        return 0;
    }

    if (left)
        mpz_mul_2exp(n, n, count);
    else
        mpz_tdiv_q_2exp(n, n, count);  // toward zero: the sign stays until every bit is gone
    WriteFieldNumber(panel, n, editId, radix);
    SetFieldCaption(panel, frameId, n);

    mpz_clear(n);
    return 1;
}

int TestFieldPrime(HWND panel, int editId, int radix)
{
    mpz_t n;
    mpz_init(n);
    if (ReadFieldNumber(panel, editId, radix, n) == 0 || mpz_cmp_ui(n, 0) == 0 ||
        mpz_cmp_ui(n, 1) == 0) {
        mpz_clear(n);
        return 0;
    }

    int verdict = mpz_probab_prime_p(n, 5);
    if (verdict == 2 && mpz_cmpabs_ui(n, kExactPrimeBound) > 0)
        verdict = 1;
    if (verdict < 0 || verdict > 2)
        verdict = 1;  // never index past the table, whatever a library version answers
    MessageBoxA(panel, kVerdictTexts[verdict], GetWindowTitle(), MB_ICONINFORMATION);

    mpz_clear(n);
    return 1;
}
