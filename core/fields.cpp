// Number fields: the text of each edit box is the only store of its number, so every action goes
// through these routines to read it, write it back and keep the frame's bit count honest.
#include "fields.h"

#include <stdlib.h>
#include <string.h>

// Field names by field index, first number to result.
static const char *const kFieldNames[3] = {"first number", "second number", "result"};

// The radixes a field's radio buttons select, in the buttons' order.
static const int kRadixes[3] = {16, 10, 2};

int FieldOfEdit(int editId)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        if (FieldEditId(field) == editId)
            return field;
    return 0;
}

int FieldOfFrame(int frameId)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        if (FieldFrameId(field) == frameId)
            return field;
    return 0;
}

int FieldOfRadio(int radioId)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        for (int i = 0; i < 3; ++i)
            if (FieldRadioId(field, kRadixes[i]) == radioId)
                return field;
    return 0;
}

int FrameOfEdit(int editId)
{
    int field = FieldOfEdit(editId);
    return field != 0 ? FieldFrameId(field) : 0;
}

int RadixOfRadio(int radioId)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        for (int i = 0; i < 3; ++i)
            if (FieldRadioId(field, kRadixes[i]) == radioId)
                return kRadixes[i];
    return 0;
}

static const char *FieldName(int frameId)
{
    int field = FieldOfFrame(frameId);
    return field != 0 ? kFieldNames[field - 1] : "";
}

// The library reports 1 binary digit for zero, so zero is tested first.
static int BitCount(const mpz_t number)
{
    if (mpz_cmp_ui(number, 0) == 0)
        return 0;
    return (int)mpz_sizeinbase(number, 2);
}

int ReadFieldNumber(HWND panel, int editId, int radix, mpz_t number)
{
    int length = GetWindowTextLengthA(GetDlgItem(panel, editId));
    if (length <= 0)
        return 0;

    char *text = (char *)malloc((size_t)length + 1);
    if (text == NULL)
        return 0;  // no buffer, no text: the field counts as empty
    text[0] = '\0';
    GetDlgItemTextA(panel, editId, text, length + 1);

    int parsed = mpz_set_str(number, text, radix);
    free(text);
    return parsed == 0 ? 1 : 0;
}

void WriteFieldNumber(HWND panel, const mpz_t number, int editId, int radix)
{
    char *text = mpz_get_str(NULL, radix, number);
    SetDlgItemTextA(panel, editId, text);

    // The text came from the library's allocator and must go back to it, never to free().
    void (*libraryFree)(void *, size_t) = NULL;
    mp_get_memory_functions(NULL, NULL, &libraryFree);
    libraryFree(text, strlen(text) + 1);
}

void WriteFieldCaption(HWND panel, int frameId, int bits)
{
    char caption[32];
    sprintf_s(caption, sizeof caption, "%s (%d bits)", FieldName(frameId), bits);
    SetDlgItemTextA(panel, frameId, caption);
}

int SetFieldCaption(HWND panel, int frameId, const mpz_t number)
{
    int bits = BitCount(number);
    WriteFieldCaption(panel, frameId, bits);
    return bits;
}

int UpdateFieldCaption(HWND panel, int editId, int radix, int frameId)
{
    mpz_t number;
    mpz_init(number);
    int bits = 0;
    if (ReadFieldNumber(panel, editId, radix, number) == 1)
        bits = BitCount(number);
    mpz_clear(number);

    WriteFieldCaption(panel, frameId, bits);
    return bits;
}

int ConvertFieldBase(HWND panel, int editId, int oldRadix, int newRadix)
{
    mpz_t number;
    mpz_init(number);
    if (ReadFieldNumber(panel, editId, oldRadix, number) == 1) {
        // A converted number keeps its bit count, so its caption stays as it is.
        WriteFieldNumber(panel, number, editId, newRadix);
    } else {
        // The text stays, but from now on it is read in the new radix, where it may well be a
        // number ("19" is rejected in binary and is 25 in hex): the caption must say so.
        UpdateFieldCaption(panel, editId, newRadix, FrameOfEdit(editId));
    }
    mpz_clear(number);
    return newRadix;
}

void ConvertAllFields(HWND panel, int radix)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        SendDlgItemMessageA(panel, FieldRadioId(field, radix), BM_CLICK, 0, 0);
}

void ClearAllFields(HWND panel)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        SetDlgItemTextA(panel, FieldEditId(field), "");
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        WriteFieldCaption(panel, FieldFrameId(field), 0);
}
