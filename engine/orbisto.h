// Orbisto: the effect object a host talks to.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dsp/krsp_eg_breakpoint.h"
#include "editor/orbisto_editor_effect.h"
#include "engine/midi_learn.h"
#include "engine/one_pole_access.h"
#include "engine/pan_gain_cache.h"
#include "engine/program_record.h"
#include "engine/shared_tables_users.h"
#include "host/audio_effect_x.h"

class AssignmentsWriter;
class OrbistoEditor;
class OrbistoParameterManager;

class Orbisto : public AudioEffectX, public OrbistoEditorEffect {
public:
    static constexpr int32_t kNumPrograms = 23;
    static constexpr int32_t kNumParams = 16;
    static constexpr int32_t kUniqueId = fourCharCode("KRob");
    static constexpr int32_t kVendorVersion = 1030;

    explicit Orbisto(audioMasterCallback audioMaster);
    ~Orbisto() override;

    // Host-facing operations.
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    int32_t processEvents(VstEvents* events) override;
    void setParameter(int32_t index, float value) override;
    void setParameterAutomated(int32_t index, float value) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;

    // Parameter access for the host (orbisto_parameters.cpp).
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;

    // Programs (orbisto_programs.cpp).
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;

    // What the editor asks of the effect (OrbistoEditorEffect); any pointer
    // of getDisplayState may be null.
    void getDisplayState(float* inL, float* inR, float* outL, float* outR, float* gainL,
                         float* gainR, float* phase, float* offsetPhase, float* threshold) override;
    float getEditorValue(int32_t index) override;
    float getParameterValue(int32_t index) override;
    void getValueStrings(int32_t index, std::vector<std::string>& list) override;
    float getParameterMin(int32_t index) override;
    float getParameterMax(int32_t index) override;
    bool beginEdit(int32_t index) override { return AudioEffectX::beginEdit(index); }
    bool endEdit(int32_t index) override { return AudioEffectX::endEdit(index); }
    void startMidiLearn(int32_t index) override;
    // Makes what saving a learn needs (a thread and copies of the map) now, so
    // that a host starting learns on its audio thread never allocates there.
    void prepareMidiLearn();
    int32_t getTrigCounter() const override { return trigCounter.load(std::memory_order_relaxed); }
    int32_t getTrigCount() const override { return trigCount.load(std::memory_order_relaxed); }
    // The user's reset; a trigger counted at the same moment cannot undo it.
    void resetTrigCounter() override { trigCounter.store(0, std::memory_order_relaxed); }

    // One MIDI control change (7-bit controller and value); deltaFrames is not used.
    void handleControlChange(int32_t controller, int32_t value, int32_t deltaFrames);
    // The learn state for an editor that shows it at idle (0 idle, 1 listening).
    int32_t getLearnState() const { return midiLearn.learnState(); }
    int32_t getLearnParameter() const { return midiLearn.learnParameter(); }

protected:
    // Members in their fixed order. Members the audio thread shares with other
    // threads are relaxed atomics, each read and written whole; members only
    // the audio thread touches are plain.

    // midiAssignments, learnState and learnParameter (orbisto_midi.cpp).
    MidiLearn midiLearn;
    // The thread that delivers MIDI owns the learn map; unset until the first
    // processEvents. Blocks on another thread leave pending forgets to it.
    std::atomic<std::thread::id> eventThread{};
    OrbistoParameterManager* paramManager = nullptr;  // owned
    ProgramRecord programs[kNumPrograms];
    std::atomic<int32_t> panLaw{0};
    std::atomic<int32_t> shape{0};
    float panLeft = 0.0f;   // pan positions of the current sample (audio thread)
    float panRight = 0.0f;
    std::atomic<float> depth{0.0f};
    std::atomic<float> inputMixDirect{1.0f};
    std::atomic<float> inputMixCross{0.0f};
    std::atomic<float> targetPan{0.5f};
    std::atomic<double> lfoPhase{0.0};  // written by the audio thread, read by the display
    double hostPpqPos = 0.0;            // last host answer (audio thread)
    double hostTempo = 120.0;
    std::atomic<int32_t> trigSource{0};
    std::atomic<int32_t> trigCounter{0};
    std::atomic<int32_t> trigCount{0};
    std::atomic<float> trigThreshold{0.0f};
    std::atomic<bool> envelopeMode{false};
    std::atomic<bool> directMode{false};
    std::atomic<bool> trigPending{false};
    bool gateOpen = false;  // audio thread
    krsp_eg_breakpoint trigEnvelope;
    std::atomic<bool> alternate{false};
    float alternateOffset = 0.0f;  // audio thread
    std::atomic<int32_t> activeInputs{2};
    EngineSmoother gainSmootherL;
    EngineSmoother gainSmootherR;
    EngineSmoother panSmoother;
    EngineFollower inputFollowerL;
    EngineFollower inputFollowerR;
    EngineFollower outputFollowerL;
    EngineFollower outputFollowerR;
    EngineFollower triggerFollowerL;
    EngineFollower triggerFollowerR;

    // The shared tables as this effect reads them (null when memory ran out).
    SharedTableSet tables;
    // Stores the assignments off the audio thread. Made by the first learn on
    // the editor's thread, since most instances never learn and a writer costs
    // a thread and three copies of the map; stays null without a file to write.
    std::string assignmentsPath;
    std::atomic<AssignmentsWriter*> assignmentsWriter{nullptr};  // owned
    // Gains per oscillator point for the free-running loop (audio thread).
    PanGainCache panGainCache;
    // Tests compare the fast loop with the loop that steps the objects themselves.
    bool forceGuardedLoop = false;

private:
    enum class TriggerMode { kFree, kFreeCached, kAudio, kNote, kDirect };
    struct BlockSetup;

    // Construction step 9: the editor for this effect, which the base owns.
    void createEditor();
    OrbistoEditor* panel = nullptr;
    // Calls into the editor; each does nothing while there is none.
    void editorSetParameter(int32_t index, float value);
    void editorUpdateCountDisplay(int32_t counter, int32_t total);
    void editorHighlight(int32_t index, bool on);

    // MIDI learn's link to this effect, and the assignments file (orbisto_midi.cpp).
    class LearnLink;
    void loadMidiAssignments();
    void applyPendingMidiForgets();
    void finishMidiAssignments();

    void prepareBlock(BlockSetup& block);
    // The loop for ordinary audio: the one-pole states in registers.
    template <bool kStereo, TriggerMode kMode>
    void runBlock(BlockSetup& block, float** inputs, float** outputs, int32_t frames);
    template <bool kStereo, TriggerMode kMode>
    void runBlockGuarded(BlockSetup& block, float** inputs, float** outputs, int32_t frames);
    void passThrough(float** inputs, float** outputs, int32_t frames, bool stereo);

    // Per-sample trigger steps (orbisto_trigger_steps.h).
    void detectAudioTrigger(float magnitudeL, float magnitudeR);
    void countPendingTrigger(double& phase, bool synced);
};
