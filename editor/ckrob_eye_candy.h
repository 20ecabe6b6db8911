// CKROBEyeCandy: the pan display. Three rows of translucent cells grow out
// from the centre: input levels (with the audio trigger's threshold marked),
// the pan-law gains being applied, and output levels, left and right. A 24 ms
// timer polls the effect; the display takes no mouse and sends nothing.
#pragma once

#include <cstdint>

#include "widgets/ckr_vknob.h"

class CFontrastResource;
class CVSTGUITimer;

class CKROBEyeCandy : public CKRVKnob {
public:
    static constexpr int32_t kCells = 30;
    static constexpr int32_t kRows = 6;  // input, gain, output; left and right each
    static constexpr int32_t kTickMs = 24;
    // Cell alphas: beyond the level, below it, and the cell the level is in.
    static constexpr int32_t kDimCell = 50;
    static constexpr int32_t kLitCell = 125;
    static constexpr int32_t kLevelCell = 255;
    // Row order of `cells`.
    enum Row : int32_t { kInputLeft = 0, kInputRight, kGainLeft, kGainRight, kOutputLeft, kOutputRight };

    CKROBEyeCandy(const CRect& size, CControlListener* listener, int32_t tag,
                  CFontrastResource* font);
    // A copy runs a timer of its own and holds its own font reference.
    CKROBEyeCandy(const CKROBEyeCandy& other);
    CKROBEyeCandy& operator=(const CKROBEyeCandy&) = delete;
    ~CKROBEyeCandy() override;

    // The timer's tick: fetches the effect's display state and has the cells
    // that changed drawn again at the next idle. Other senders are ignored.
    CMessageResult notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKROBEyeCandy(*this); }

    CVSTGUITimer* getTimer() const { return timer; }
    int32_t getCell(int32_t row, int32_t cell) const { return cells[row][cell]; }
    int32_t getThresholdCell() const { return thresholdCell; }
    const float* getLevels() const { return levels; }

    // The cell a level falls in: ×30, truncated towards zero (1 and above
    // reach past the last cell, below 0 before the first).
    static int32_t cellOf(float level);

private:
    void startTimer();
    // Fetches the nine values, works out the cells and invalidates those that
    // changed; true when any did.
    bool tick();
    // Cell `cell` (0 innermost) of row 0..2 of the picture, side 0 left or 1 right.
    CRect cellRect(int32_t pictureRow, int32_t side, int32_t cell) const;

    CVSTGUITimer* timer = nullptr;
    // inL, inR, outL, outR, gainL, gainR, phase, phase + offset, threshold.
    float levels[9] = {};
    int32_t cells[kRows][kCells];
    int32_t thresholdCell = -kCells;
    CFontrastResource* font;
};
