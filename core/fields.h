// The three number fields of the calculator panel: their control identifiers, reading and writing
// their numbers as text in the field's radix, and the bit-length captions of their frames.
#pragma once

#include <windows.h>
#include <gmp.h>

// A field's index k: 1 the first number, 2 the second number, 3 the result. Its controls follow
// fixed identifier rules, on which the panel's command handling rests.
enum { FIELD_FIRST = 1, FIELD_SECOND = 2, FIELD_RESULT = 3 };

inline int FieldEditId(int field)
{
    return 1000 + field;
}
inline int FieldFrameId(int field)
{
    return 1500 + field;
}
inline int FieldRadioId(int field, int radix)
{
    return 1000 + 100 * field + radix;
}

// The other way, from a control to its field: each returns 0 for an identifier that is not the
// named kind of control of a field, so a caller can test any identifier.
int FieldOfEdit(int editId);
int FieldOfFrame(int frameId);
int FieldOfRadio(int radioId);
// The frame of the edit box's field; 0 when editId is no field's edit box.
int FrameOfEdit(int editId);
// The DisplayBase a radio button selects, 16, 10 or 2; 0 when radioId is no field's radio button.
int RadixOfRadio(int radioId);

// Parses the edit box's text in radix 2, 10 or 16 into number. Returns 1 when the text was read and
// accepted; 0 when it was empty, rejected, or could not be read, and number is then not to be used.
int ReadFieldNumber(HWND panel, int editId, int radix, mpz_t number);

// Replaces the edit box's text with number in radix 2, 10 or 16; the caption is left alone.
void WriteFieldNumber(HWND panel, const mpz_t number, int editId, int radix);

// Writes "<name> (<bits> bits)" into the frame; frameId is 1501, 1502 or 1503 (another gets no name).
void WriteFieldCaption(HWND panel, int frameId, int bits);

// The caption rule for a number just written into a field; returns the bit count shown.
int SetFieldCaption(HWND panel, int frameId, const mpz_t number);

// The caption for whatever the edit box holds now: 0 bits for empty, rejected and zero texts.
int UpdateFieldCaption(HWND panel, int editId, int radix, int frameId);

// Rewrites the field's text from oldRadix into newRadix and returns newRadix, which the caller
// stores as the field's radix whatever became of the text.
int ConvertFieldBase(HWND panel, int editId, int oldRadix, int newRadix);

// Clicks each field's radio button for radix, first number to result: every field is converted by
// the panel's own radio handling before the next click.
void ConvertAllFields(HWND panel, int radix);

// Empties the three fields and writes their 0-bit captions; the radixes stay.
void ClearAllFields(HWND panel);
