// Random numbers for the panel's "random" button: a fresh generator per draw, seeded from the clock.
#pragma once

#include <windows.h>

// Draws a number of at most bits binary digits (or, with prime nonzero, the next prime above the
// draw) and writes it into the target field in targetRadix, with the target's caption. Reads no field.
void GenerateRandomNumber(HWND panel, unsigned long bits, int prime, int targetEditId,
                          int targetFrameId, int targetRadix);
