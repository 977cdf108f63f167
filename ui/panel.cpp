// The calculator panel's dialog procedure: it prepares the controls, keeps each field's radix and
// maps every control's command onto the calculator core, through a parameter dialog where one is
// needed.
#include "panel.h"

#include "callbacks.h"
#include "fields.h"
#include "operations.h"
#include "paramdlg.h"
#include "random.h"
#include "resource.h"
#include "shell.h"

#include <string.h>

// Prepares the panel's controls when the dialog starts, then sorts each WM_COMMAND by its
// identifier and hands it to the routine that does the work. A field number from 1 to 3 ties the
// parts together: identifiers are turned into it, and the edit box, frame and radix are looked up
// from it. The radices live in g_panel, where a radio button's command replaces them. Commands
// that need parameters run a modal dialog first and go on only after IDOK. WM_DESTROY gives back
// the font, icon and image list made at the start.
PanelState g_panel = {{16, 16, 16}, NULL, NULL, NULL};

// A field number outside 1 to 3 yields 16 instead of an index outside the array, so callers may
// pass an unchecked value.
int GetFieldBase(int field)
{
    if (field < FIELD_FIRST || field > FIELD_RESULT)
        return 16;
    return g_panel.fieldBase[field - 1];
}

// Unlike GetFieldBase this does not check the range, so field must be 1 to 3. It records the
// number only: neither the radio buttons nor the field's text change.
static void SetFieldBase(int field, int radix)
{
    g_panel.fieldBase[field - 1] = radix;
}

// Each field's own buttons, at index field - 1.
struct FieldButtons {
    int shiftLeft, shiftRight, isPrime, shiftByCount;
};
// The rows must follow the field numbers, because FieldOfButton derives the field from the row:
// IDC_SECOND_ISPRIME is found at index 1 and gives field 2.
static const FieldButtons kFieldButtons[3] = {
    {IDC_FIRST_LSHIFT1, IDC_FIRST_RSHIFT1, IDC_FIRST_ISPRIME, IDC_FIRST_SHIFTN},
    {IDC_SECOND_LSHIFT1, IDC_SECOND_RSHIFT1, IDC_SECOND_ISPRIME, IDC_SECOND_SHIFTN},
    {IDC_RESULT_LSHIFT1, IDC_RESULT_RSHIFT1, IDC_RESULT_ISPRIME, IDC_RESULT_SHIFTN},
};

// The field whose own button id is, or 0 for any other identifier.
static int FieldOfButton(int id)
{
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field) {
        const FieldButtons *buttons = &kFieldButtons[field - 1];
        if (id == buttons->shiftLeft || id == buttons->shiftRight || id == buttons->isPrime ||
            id == buttons->shiftByCount)
            return field;
    }
    return 0;
}

static BOOL OnInitDialog(HWND panel)
{
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    lstrcpyA(font.lfFaceName, "Courier new");
    // A positive height asks for a character cell of 14 logical units; the members left at zero by
    // the memset stand for default choices.
    font.lfHeight = 14;
    g_panel.editFont = CreateFontIndirectA(&font);

    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        SendDlgItemMessageA(panel, FieldEditId(field), WM_SETFONT, (WPARAM)g_panel.editFont, 0);
    // An edit box takes only 32,767 typed or pasted characters until told otherwise, and would cut
    // a longer number short without a word; 0 lifts the limit as far as the control allows.
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        SendDlgItemMessageA(panel, FieldEditId(field), EM_LIMITTEXT, 0, 0);
    // BM_SETCHECK sends no click notification, so OnCommand never hears of these checks and the
    // radix has to be stored separately below. The 16 here and the 16 there must stay the same.
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        SendDlgItemMessageA(panel, FieldRadioId(field, 16), BM_SETCHECK, BST_CHECKED, 0);
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        SetFieldBase(field, 16);
    for (int field = FIELD_FIRST; field <= FIELD_RESULT; ++field)
        WriteFieldCaption(panel, FieldFrameId(field), 0);

    g_panel.arrowIcon = LoadIconA(g_app.instance, MAKEINTRESOURCE(IDI_DROPDOWN));
    g_panel.arrowImages = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 0);
    if (g_panel.arrowImages != NULL) {
        ImageList_ReplaceIcon(g_panel.arrowImages, -1, g_panel.arrowIcon);
        for (int i = 0; i < 3; ++i) {
            BUTTON_IMAGELIST images;
            images.himl = g_panel.arrowImages;
            images.margin.left = images.margin.top = images.margin.right = images.margin.bottom = 0;
            images.uAlign = BUTTON_IMAGELIST_ALIGN_RIGHT;
            // The button goes on using the list without owning it, so all three can share one
            // handle, which g_panel keeps until OnDestroy.
            SendMessageA(GetDlgItem(panel, kFieldButtons[i].shiftByCount), BCM_SETIMAGELIST, 0,
                         (LPARAM)&images);
        }
    }
    return TRUE;
}

static void OnDestroy(void)
{
    DestroyIcon(g_panel.arrowIcon);
    if (g_panel.arrowImages != NULL)
        ImageList_Destroy(g_panel.arrowImages);
    DeleteObject(g_panel.editFont);
    g_panel.arrowIcon = NULL;
    g_panel.arrowImages = NULL;
    g_panel.editFont = NULL;
}

static void OnShiftByCount(HWND panel, int id, int field)
{
    if (AskShiftCount(panel, id) != IDOK)
        return;
    // The record's flag means right, while ShiftField takes 1 for left, so the value is turned
    // round: toRight 1 with count 5 passes 0 and 5, a shift to the right by five bits.
    ShiftField(panel, FieldEditId(field), GetFieldBase(field), ShiftSettings.toRight == 0 ? 1 : 0,
               FieldFrameId(field), (unsigned long)ShiftSettings.count);
}

static void OnFieldButton(HWND panel, int id, int field)
{
    const FieldButtons *buttons = &kFieldButtons[field - 1];
    int edit = FieldEditId(field), radix = GetFieldBase(field);
    // The last branch needs no test of its own: id comes from this field's row, so what remains is
    // one of the two single-bit shifts, with 1 passed for left and 0 for right.
    if (id == buttons->shiftByCount)
        OnShiftByCount(panel, id, field);
    else if (id == buttons->isPrime)
        TestFieldPrime(panel, edit, radix);
    else
        ShiftField(panel, edit, radix, id == buttons->shiftLeft ? 1 : 0, FieldFrameId(field), 1);
}

static void OnRandom(HWND panel)
{
    if (DialogBoxParamA(g_app.instance, MAKEINTRESOURCE(IDD_RANDOM), panel, RandomDlgProc, 0) !=
        IDOK)
        return;
    // Read only after IDOK, because the target identifiers stay 0 until StoreRandomSettings has
    // first filled them in.
    GenerateRandomNumber(panel, (unsigned long)RandomSettings.rangeBits, RandomSettings.prime,
                         RandomSettings.targetEditId, RandomSettings.targetCaptionId,
                         RandomSettings.targetBase);
}

static void OnCommand(HWND panel, int id, int code)
{
    if (FieldOfEdit(id) != 0) {
        // Only the user's edits notify: the program's own texts never come back here.
        if (code == EN_CHANGE)
            UpdateFieldCaption(panel, id, GetFieldBase(FieldOfEdit(id)), FrameOfEdit(id));
    } else if (FieldOfButton(id) != 0) {
        OnFieldButton(panel, id, FieldOfButton(id));
    } else if (FieldOfRadio(id) != 0) {
        // The new radix is stored only after the conversion, which reads the text in the old one.
        int field = FieldOfRadio(id);
        // What ConvertFieldBase returns, not the radix of the clicked button, becomes the field's
        // radix.
        SetFieldBase(field, ConvertFieldBase(panel, FieldEditId(field), GetFieldBase(field),
                                             RadixOfRadio(id)));
    } else if (id >= IDC_OP_ADD && id <= IDC_OP_XOR) {
        // The operation is passed as its distance from IDC_OP_ADD, which itself gives 0, so these
        // identifiers must stay consecutive and in the order DoBinaryOperation expects.
        DoBinaryOperation(panel, id - IDC_OP_ADD);
    } else if (id == IDC_RANDOM) {
        OnRandom(panel);
    } else if (id == IDM_CONVERT_HEX || id == IDM_CONVERT_DEC || id == IDM_CONVERT_BIN) {
        // The main window posts these menu identifiers to the panel; they do not come from one of
        // its own controls.
        ConvertAllFields(panel, id == IDM_CONVERT_HEX ? 16 : id == IDM_CONVERT_DEC ? 10 : 2);
    } else if (id == IDM_CLEAR_ALL) {
        ClearAllFields(panel);
    }
}

INT_PTR CALLBACK PanelDlgProc(HWND panel, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(panel);
    case WM_COMMAND:
        OnCommand(panel, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        return FALSE;
    }
}
