// The calculator's operations on the number fields: the eight two-operand buttons, shifts and the
// primality test.
#pragma once

#include <windows.h>

// Operation codes: a button's identifier minus 2010.
enum {
    OP_ADD = 0,
    OP_SUB = 1,
    OP_MUL = 2,
    OP_DIV = 3,
    OP_MOD = 4,
    OP_AND = 5,
    OP_OR = 6,
    OP_XOR = 7
};

// Combines the first and the second number (each read in its own radix, empty or rejected counting
// as 0) and writes the outcome, or "division by zero", into the result with its caption.
void DoBinaryOperation(HWND panel, int code);

// Shifts the field's number by count bits, to the left when left is nonzero, and writes it back in
// the same radix with its caption. Returns 1 when shifted, 0 when the text was empty or rejected.
int ShiftField(HWND panel, int editId, int radix, int left, int frameId, unsigned long count);

// Shows the primality verdict of the field's number in a message box owned by the panel. Returns 1
// when the test ran, 0 when it was skipped (empty or rejected text, 0 or 1).
int TestFieldPrime(HWND panel, int editId, int radix);
