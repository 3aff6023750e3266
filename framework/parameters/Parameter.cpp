/*
 * Keeps each setting as atomic numbers, or as text behind a lock, and converts it between plain
 * value, 0..1 position, integer, boolean and text. The setters reduce their input to the stored
 * form and hand it to one storing function per kind, which drops writes that change nothing. A
 * real change goes on to notifyValueChanged(), so the new value is already readable when listeners
 * run. Synchronous listeners are called on the spot, while pending flags carry the news to the
 * asynchronous ones through a posted update or a deferred sweep. The keyword, choice and note
 * kinds reuse the storage of their boolean or integer base and replace the text conversions.
 */
#include "framework/parameters/Parameter.h"

#include "framework/parameters/NoteNames.h"
#include "framework/parameters/ParameterDisplayText.h"
#include "framework/threads/ThreadRole.h"

#include <cmath>
#include <limits>

// The audio thread reads and writes values; a lock inside std::atomic would
// break that.
static_assert (std::atomic<float>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

namespace
{
// NaN passes through unchanged, since it fails both comparisons of the clamp; the float and int
// setters therefore reject it before they get here.
float clamp01 (float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, x);
}

// Truncation toward zero that stays defined for numbers outside the int
// range (a host may send anything).
juce::int64 truncateToInt64 (double number) noexcept
{
    // These are the bounds of int although the result has 64 bits, so a caller may narrow it
    // without loss: 1e12 becomes 2147483647 and -2.7 becomes -2. A double holds both bounds
    // exactly, which a float could not.
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    return (juce::int64) std::trunc (juce::jlimit (lowest, highest, number));
}
} // namespace

//==============================================================================
Parameter::Parameter (int parameterIndex, const juce::String& parameterName)
    : name (parameterName), index (parameterIndex)
{
}

Parameter::Parameter() = default;

// The gesture state and the pending flags are not taken over, so a copy made in the middle of a
// gesture starts idle with nothing to deliver.
Parameter::Parameter (const Parameter& source, int newIndex, const juce::String& newName)
    : name (newName),
      unit (source.unit),
      formatter (source.formatter),
      index (newIndex),
      automatable (source.automatable),
      meta (source.meta),
      affectLatency (source.affectLatency),
      format (source.format)
{
    // Every clone runs through here.
    ThreadRole::assertNotAudioThread();
}

Parameter::~Parameter() = default;

void Parameter::addListener (Listener* listener)
{
    // A duplicate entry would be called twice for one change.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void Parameter::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void Parameter::addAsyncListener (Listener* listener)
{
    ThreadRole::assertMessageThread();

    if (listener != nullptr)
        asyncListeners.addIfNotAlreadyThere (listener);
}

void Parameter::removeAsyncListener (Listener* listener)
{
    ThreadRole::assertMessageThread();
    asyncListeners.removeFirstMatchingValue (listener);
}

// Walks from the last entry to the first. A listener added by a callback is appended behind the
// walk and gets its first call in the next pass.
void Parameter::callListeners (juce::Array<Listener*>& list, ListenerCallback callback)
{
    // Callbacks may remove themselves or earlier entries; re-reading the size
    // after each call keeps the walk inside the array without skipping or
    // repeating anyone who remains.
    for (auto position = list.size() - 1; position >= 0;)
    {
        (list.getUnchecked (position)->*callback) (this);
        // If the last of three listeners removes itself at position 2, two remain and min(2, 2) -
        // 1 continues at 1, its neighbour.
        position = juce::jmin (position, list.size()) - 1;
    }
}

// The pending flag is set, not counted: three changes before the next pass mean three calls for a
// synchronous listener and one for an asynchronous one.
void Parameter::notifyValueChanged()
{
    callListeners (listeners, &Listener::parameterChanged);
    changePending.store (1);
    scheduleAsyncPass();
}

void Parameter::beginGesture()
{
    // The exchange lets just one caller make the step from 0 to 1, so a nested begin, or a second
    // thread beginning at the same moment, leaves without a callback. Begins are not counted:
    // after two of them the first end closes the gesture.
    if (gestureActive.exchange (1) != 0)
        return;

    callListeners (listeners, &Listener::parameterGestureBegin);
    gestureBeginPending.store (1);
    scheduleAsyncPass();
}

void Parameter::endGesture()
{
    // Only the step from 1 to 0 counts, so of two racing ends one is announced and the other
    // returns here.
    if (gestureActive.exchange (0) != 1)
        return;

    callListeners (listeners, &Listener::parameterGestureEnd);
    gestureEndPending.store (1);
    scheduleAsyncPass();
}

void Parameter::scheduleAsyncPass()
{
    // Posting locks JUCE's message queue and may grow it, which the audio
    // thread must never do; away from the message thread the flag is raised
    // after the pending flags, so a sweep that takes it finds them set.
    if (ThreadRole::isMessageThread() && ! ThreadRole::isAudioThread())
        triggerAsyncUpdate();
    else
        deferredPending.store (1);
}

void Parameter::deliverDeferredNotifications()
{
    ThreadRole::assertMessageThread();

    // The plain load spares an idle sweep the atomic write. The exchange lowers the flag before
    // delivery, so a change arriving while listeners run raises it again for the next sweep.
    if (deferredPending.load() != 0 && deferredPending.exchange (0) != 0)
        deliverPendingNotifications();
}

// A deferred sweep may already have taken the pending flags when this posted pass arrives; it then
// finds them at 0 and calls nobody.
void Parameter::handleAsyncUpdate()
{
    deliverPendingNotifications();
}

void Parameter::deliverPendingNotifications()
{
    // Lowering the flag before the calls matters: a change made inside a callback raises it again
    // and gets its own pass, whereas clearing it afterwards would lose that change. Listeners read
    // the value as it is now, which may be newer than the change that raised the flag.
    if (changePending.exchange (0) == 1)
        callListeners (asyncListeners, &Listener::parameterChanged);

    if (gestureBeginPending.exchange (0) == 1)
        callListeners (asyncListeners, &Listener::parameterGestureBegin);

    if (gestureEndPending.exchange (0) == 1)
        callListeners (asyncListeners, &Listener::parameterGestureEnd);
}

juce::String Parameter::getTextWithUnit() const
{
    return getValueText() + unit;
}

juce::String Parameter::getDisplayText() const
{
    return getParameterDisplayText (*this);
}

//==============================================================================
FloatParameter::FloatParameter (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                float maximumValue, float initialValue)
    : Parameter (parameterIndex, parameterName),
      minimum (juce::jmin (minimumValue, maximumValue)),
      maximum (juce::jmax (minimumValue, maximumValue))
{
    const auto clamped = juce::jlimit (minimum, maximum, initialValue);
    value.store (clamped);
    // The qualified name spells out what happens in a constructor anyway: the subclass part does
    // not exist yet, so its curve cannot be called and the position is the linear one.
    normalisedValue.store (clamp01 (FloatParameter::valueToNormalised (clamped)));
}

// Copies the position instead of computing it from the value, because a subclass's curve is out of
// reach here and the stored position may be one a host wrote, not the one the mapping would
// return.
FloatParameter::FloatParameter (const FloatParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName),
      minimum (source.minimum),
      maximum (source.maximum),
      value (source.value.load()),
      normalisedValue (source.normalisedValue.load())
{
}

// A subclass that inherits this unchanged would be cloned as a plain linear FloatParameter and
// lose its mapping.
std::unique_ptr<Parameter> FloatParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<FloatParameter> (*this, newIndex, newName);
}

float FloatParameter::getValue() const
{
    return value.load();
}

float FloatParameter::getNormalisedValue() const
{
    return normalisedValue.load();
}

int FloatParameter::getIntValue() const
{
    return (int) truncateToInt64 (value.load());
}

// Decides by position, not by value: with the linear mapping, a range of 0..10 reads true from 5
// upwards, and 4 reads false.
bool FloatParameter::getBoolValue() const
{
    return normalisedValue.load() >= 0.5f;
}

juce::String FloatParameter::getValueText() const
{
    return formatGeneralNumber (value.load());
}

juce::var FloatParameter::getVarValue() const
{
    return (double) value.load();
}

void FloatParameter::storeValue (float newValue, float newNormalised, bool notify)
{
    // Comparing and writing in one atomic step means that two threads storing the same new value
    // announce it once. The position follows before the notification, so listeners called from
    // here find both updated.
    if (value.exchange (newValue) == newValue)
        return;

    normalisedValue.store (newNormalised);

    if (notify)
        notifyValueChanged();
}

void FloatParameter::setValue (float newValue, bool notify)
{
    // NaN would survive the clamp and break the range invariant.
    if (std::isnan (newValue))
        return;

    const auto clamped = juce::jlimit (minimum, maximum, newValue);

    // Saves the mapping call for a value that is already stored; storeValue() repeats the test
    // atomically, since another thread may write in between.
    if (value.load() == clamped)
        return;

    storeValue (clamped, clamp01 (valueToNormalised (clamped)), notify);
}

void FloatParameter::setNormalisedValue (float normalised, bool notify)
{
    if (std::isnan (normalised))
        return;

    // Position and value are clamped separately because normalisedToValue() is virtual and a curve
    // may leave the range. For -12..12, a position of 0.75 gives -12 + 24 * 0.75 = 6, and 1.3 is
    // cut to 1 and gives 12.
    const auto position = clamp01 (normalised);
    const auto newValue = juce::jlimit (minimum, maximum, normalisedToValue (position));

    // The given position is kept even where a curve clamps the value, so a
    // host reads back exactly what it wrote.
    storeValue (newValue, position, notify);
}

void FloatParameter::setIntValue (int newValue, bool notify)
{
    setValue ((float) newValue, notify);
}

void FloatParameter::setBoolValue (bool newValue, bool notify)
{
    const auto target = newValue ? maximum : minimum;

    if (value.load() == target)
        return;

    storeValue (target, clamp01 (valueToNormalised (target)), notify);
}

// Text that does not start with a number reads as 0 and is then clamped, so "abc" sets a range of
// 1..10 to 1.
void FloatParameter::setValueFromText (const juce::String& text, bool notify)
{
    setValue (text.getFloatValue(), notify);
}

// Takes over the plain value, not the position: 50 from a range of 0..100 becomes 10 in a range of
// 0..10.
void FloatParameter::copyValueFrom (const Parameter& source, bool notify)
{
    setValue (source.getValue(), notify);
}

bool FloatParameter::isInverted() const
{
    return false;
}

float FloatParameter::normalisedToValue (float normalised) const
{
    return minimum + (maximum - minimum) * normalised;
}

float FloatParameter::valueToNormalised (float newValue) const
{
    // Avoids dividing by zero when both bounds are equal. Otherwise the result is the share of the
    // range below the value: 6 in -12..12 gives 18 / 24 = 0.75.
    if (maximum <= minimum)
        return 0.0f;

    return (newValue - minimum) / (maximum - minimum);
}

void FloatParameter::setNormalisedValueRaw (float normalised) noexcept
{
    normalisedValue.store (normalised);
}

//==============================================================================
IntParameter::IntParameter (int parameterIndex, const juce::String& parameterName, int minimumValue, int maximumValue,
                            int initialValue)
    : Parameter (parameterIndex, parameterName),
      minimum (minimumValue),
      maximum (maximumValue),
      value (initialValue < minimumValue ? minimumValue : juce::jmin (initialValue, maximumValue))
{
}

IntParameter::IntParameter (const IntParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName),
      minimum (source.minimum.load()),
      maximum (source.maximum.load()),
      value (source.value.load())
{
}

std::unique_ptr<Parameter> IntParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<IntParameter> (*this, newIndex, newName);
}

// Takes 64 bits so that callers can pass sums that would overflow an int. Written without
// juce::jlimit, which asserts ordered bounds, because the constructor accepts them in either
// order; the lower bound is tested first and wins.
int IntParameter::clampToRange (juce::int64 candidate) const noexcept
{
    const auto low = (juce::int64) minimum.load();
    const auto high = (juce::int64) maximum.load();
    return (int) (candidate < low ? low : juce::jmin (candidate, high));
}

void IntParameter::storeValue (int newValue, bool notify)
{
    if (value.exchange (newValue) != newValue && notify)
        notifyValueChanged();
}

// A float holds integers exactly only up to 16777216, so larger values may come back rounded;
// getIntValue() is the exact reading.
float IntParameter::getValue() const
{
    return (float) value.load();
}

float IntParameter::getNormalisedValue() const
{
    const auto low = (juce::int64) minimum.load();
    const auto span = (juce::int64) maximum.load() - low;

    // 64 bits because the span of a range without bounds does not fit an int.
    if (span == 0)
        return 0.0f;

    // Dividing as double postpones rounding to the final conversion: 64 in 0..127 gives 64 / 127,
    // about 0.504.
    return (float) ((double) ((juce::int64) value.load() - low) / (double) span);
}

int IntParameter::getIntValue() const
{
    return value.load();
}

// True for any value other than the minimum, so 1 in a range of 1..5 reads false and 2 reads true.
// Reading true does not mean the value is the maximum that setBoolValue (true) stores.
bool IntParameter::getBoolValue() const
{
    return value.load() != minimum.load();
}

juce::String IntParameter::getValueText() const
{
    return juce::String (value.load());
}

juce::var IntParameter::getVarValue() const
{
    return value.load();
}

void IntParameter::setValue (float newValue, bool notify)
{
    if (std::isnan (newValue))
        return;

    storeValue (clampToRange (truncateToInt64 (newValue)), notify);
}

void IntParameter::setNormalisedValue (float normalised, bool notify)
{
    if (std::isnan (normalised))
        return;

    const auto low = (juce::int64) minimum.load();
    const auto span = (double) ((juce::int64) maximum.load() - low);
    // Rounds to the nearest step, halves upwards, on the distance from the minimum, which is not
    // negative for ordered bounds. For 0..127, 0.5 gives floor (63.5 + 0.5) = 64; for -10..10,
    // 0.25 gives 5 steps and the value -5.
    const auto steps = std::floor ((double) clamp01 (normalised) * span + 0.5);
    storeValue (clampToRange (low + (juce::int64) steps), notify);
}

void IntParameter::setIntValue (int newValue, bool notify)
{
    storeValue (clampToRange (newValue), notify);
}

void IntParameter::setBoolValue (bool newValue, bool notify)
{
    storeValue (newValue ? maximum.load() : minimum.load(), notify);
}

void IntParameter::setValueFromText (const juce::String& text, bool notify)
{
    setIntValue (text.getIntValue(), notify);
}

// Goes through the integer reading, so large values from another integer parameter do not lose
// digits in a float.
void IntParameter::copyValueFrom (const Parameter& source, bool notify)
{
    setIntValue (source.getIntValue(), notify);
}

void IntParameter::setMinimum (int newMinimum)
{
    ThreadRole::assertMessageThread();

    if (newMinimum > maximum.load() || newMinimum == minimum.load())
        return;

    // The bound has to be stored first because clampToRange() reads it. With 2 in 0..10, a new
    // minimum of 5 moves the value to 5 and announces it; a new minimum of 11 has already been
    // turned away above.
    minimum.store (newMinimum);
    storeValue (clampToRange (value.load()), true);
}

// A value that stays in range is not announced, although its position shifts: 5 reads as 0.5 in
// 0..10 and as 0.25 once the maximum is 20.
void IntParameter::setMaximum (int newMaximum)
{
    ThreadRole::assertMessageThread();

    if (newMaximum < minimum.load() || newMaximum == maximum.load())
        return;

    maximum.store (newMaximum);
    storeValue (clampToRange (value.load()), true);
}

//==============================================================================
BoolParameter::BoolParameter (int parameterIndex, const juce::String& parameterName, int initialState)
    : Parameter (parameterIndex, parameterName), state (initialState != 0 ? 1 : 0)
{
}

BoolParameter::BoolParameter (int parameterIndex, const juce::String& parameterName, const juce::String& valueText)
    : Parameter (parameterIndex, parameterName)
{
    // During construction this runs the words of this class, even for a subclass; that is why the
    // keyword subclasses read the text again in their own constructors.
    BoolParameter::setValueFromText (valueText, false);
}

BoolParameter::BoolParameter (const BoolParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName), state (source.state.load())
{
}

std::unique_ptr<Parameter> BoolParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<BoolParameter> (*this, newIndex, newName);
}

float BoolParameter::getValue() const
{
    return state.load() == 1 ? 1.0f : 0.0f;
}

float BoolParameter::getNormalisedValue() const
{
    return getValue();
}

int BoolParameter::getIntValue() const
{
    return state.load();
}

bool BoolParameter::getBoolValue() const
{
    return state.load() == 1;
}

juce::String BoolParameter::getValueText() const
{
    return getBoolValue() ? "true" : "false";
}

juce::var BoolParameter::getVarValue() const
{
    return getBoolValue();
}

void BoolParameter::setState (int newState, bool notify)
{
    // Reduced to 0 or 1 before the exchange, so setting 5 while the state is 1 counts as no
    // change.
    const auto stored = newState != 0 ? 1 : 0;

    if (state.exchange (stored) != stored && notify)
        notifyValueChanged();
}

// Any non-zero value switches on here, while setNormalisedValue() needs at least 0.5: 0.3 is on as
// a value and off as a position.
void BoolParameter::setValue (float newValue, bool notify)
{
    setState (newValue != 0.0f ? 1 : 0, notify);
}

void BoolParameter::setNormalisedValue (float normalised, bool notify)
{
    // NaN passes the clamp but fails the comparison, so it switches off.
    setState (clamp01 (normalised) >= 0.5f ? 1 : 0, notify);
}

void BoolParameter::setIntValue (int newValue, bool notify)
{
    setState (newValue != 0 ? 1 : 0, notify);
}

void BoolParameter::setBoolValue (bool newValue, bool notify)
{
    setState (newValue ? 1 : 0, notify);
}

// The number fallback uses the 0.5 threshold: "0.7" and "2" switch on, "0.3" switches off. An
// unknown word such as "True" reads as 0 and also switches off.
void BoolParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "true" || text == "1" || text == "on" || text == "yes")
        setState (1, notify);
    else if (text == "false" || text == "0" || text == "off" || text == "no")
        setState (0, notify);
    else
        setNormalisedValue (text.getFloatValue(), notify);
}

// Uses the source's own idea of true, so an integer parameter resting at its minimum copies as off
// even when that minimum is not 0.
void BoolParameter::copyValueFrom (const Parameter& source, bool notify)
{
    setState (source.getBoolValue() ? 1 : 0, notify);
}

//==============================================================================
LogicParameter::LogicParameter (int parameterIndex, const juce::String& parameterName, const juce::String& valueText)
    : BoolParameter (parameterIndex, parameterName, valueText)
{
    // The base constructor has already read the text with the general words; this second reading
    // overwrites that state and is the one that counts. Both are silent.
    LogicParameter::setValueFromText (valueText, false);
}

LogicParameter::LogicParameter (const LogicParameter& source, int newIndex, const juce::String& newName)
    : BoolParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> LogicParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<LogicParameter> (*this, newIndex, newName);
}

juce::String LogicParameter::getValueText() const
{
    return getBoolValue() ? "1" : "0";
}

// The fallback keeps "true", "on" and the other general words readable, so a text written by
// another boolean kind still loads.
void LogicParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "1" || text == "0")
        setState (text == "1" ? 1 : 0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}

//==============================================================================
StateParameter::StateParameter (int parameterIndex, const juce::String& parameterName, const juce::String& valueText)
    : BoolParameter (parameterIndex, parameterName, valueText)
{
    // Needed for texts the base reads differently: "On" is no word of BoolParameter, reads there
    // as the number 0, and becomes 1 only here.
    StateParameter::setValueFromText (valueText, false);
}

StateParameter::StateParameter (const StateParameter& source, int newIndex, const juce::String& newName)
    : BoolParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> StateParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<StateParameter> (*this, newIndex, newName);
}

juce::String StateParameter::getValueText() const
{
    return getBoolValue() ? "On" : "Off";
}

// Accepting any letter case is what lets getValueText() round-trip, because the base knows only
// the lower-case "on" and "off".
void StateParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text.equalsIgnoreCase ("on"))
        setState (1, notify);
    else if (text.equalsIgnoreCase ("off"))
        setState (0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}

//==============================================================================
AnswerParameter::AnswerParameter (int parameterIndex, const juce::String& parameterName, const juce::String& valueText)
    : BoolParameter (parameterIndex, parameterName, valueText)
{
    AnswerParameter::setValueFromText (valueText, false);
}

AnswerParameter::AnswerParameter (const AnswerParameter& source, int newIndex, const juce::String& newName)
    : BoolParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> AnswerParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<AnswerParameter> (*this, newIndex, newName);
}

juce::String AnswerParameter::getValueText() const
{
    return getBoolValue() ? "yes" : "no";
}

// Letter case counts: "Yes" matches neither this class nor the base and ends up as the number 0,
// so off.
void AnswerParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "yes" || text == "no")
        setState (text == "yes" ? 1 : 0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}

//==============================================================================
StringParameter::StringParameter (int parameterIndex, const juce::String& parameterName,
                                  const juce::String& initialText)
    : Parameter (parameterIndex, parameterName), text (initialText)
{
}

// Reads through getText(), which holds the source's lock while copying; the new object's own lock
// is not needed, as no other thread knows it yet.
StringParameter::StringParameter (const StringParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName), text (source.getText())
{
}

std::unique_ptr<Parameter> StringParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<StringParameter> (*this, newIndex, newName);
}

juce::String StringParameter::getText() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (textLock);
    return text;
}

void StringParameter::setText (const juce::String& newText, bool notify)
{
    ThreadRole::assertNotAudioThread();

    {
        // Comparison and replacement share one write lock, so no other writer can slip in between
        // them. The comparison is textual: "1" and "1.0" differ and are announced, although both
        // read as 1.
        const juce::ScopedWriteLock writeLock (textLock);

        if (text == newText)
            return;

        text = newText;
    }

    // Outside the lock, so that a listener may read the text back.
    if (notify)
        notifyValueChanged();
}

float StringParameter::getValue() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (textLock);
    return text.getFloatValue();
}

// The text's number is taken as a position and cut to 0..1: "0.25" gives 0.25, "40" gives 1.
float StringParameter::getNormalisedValue() const
{
    return clamp01 (getValue());
}

int StringParameter::getIntValue() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (textLock);
    return text.getIntValue();
}

bool StringParameter::getBoolValue() const
{
    return getIntValue() == 0;
}

juce::String StringParameter::getValueText() const
{
    return getText();
}

juce::var StringParameter::getVarValue() const
{
    return getText();
}

void StringParameter::setValue (float newValue, bool notify)
{
    setText (formatGeneralNumber (newValue), notify);
}

void StringParameter::setNormalisedValue (float normalised, bool notify)
{
    setText (formatGeneralNumber (normalised), notify);
}

void StringParameter::setIntValue (int newValue, bool notify)
{
    setText (juce::String (newValue), notify);
}

void StringParameter::setBoolValue (bool newValue, bool notify)
{
    setText (newValue ? "true" : "false", notify);
}

void StringParameter::setValueFromText (const juce::String& newText, bool notify)
{
    setText (newText, notify);
}

// Takes the source's words without its unit, so a StateParameter that is on arrives as "On".
void StringParameter::copyValueFrom (const Parameter& source, bool notify)
{
    setText (source.getValueText(), notify);
}

//==============================================================================
EnumParameter::EnumParameter (int parameterIndex, const juce::String& parameterName, const juce::String& choiceList,
                              const juce::String& valueText)
    : IntParameter (parameterIndex, parameterName, 0, 1, 0)
{
    // The choices come first because reading the text needs both the names and the range. The
    // starting value 0 fits any non-empty list, so the range change moves nothing and stays
    // silent. setChoices() ties this constructor to the message thread; cloning uses the one
    // below, which does not call it.
    setChoices (choiceList);
    EnumParameter::setValueFromText (valueText, false);
}

EnumParameter::EnumParameter (const EnumParameter& source, int newIndex, const juce::String& newName)
    : IntParameter (source, newIndex, newName)
{
    // Only the source needs locking, since setChoices() may be rebuilding its list on the message
    // thread while a host thread clones it.
    const juce::ScopedReadLock readLock (source.choicesLock);
    choices = source.choices;
    choiceListText = source.choiceListText;
}

std::unique_ptr<Parameter> EnumParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<EnumParameter> (*this, newIndex, newName);
}

// StringArray returns an empty string for an index outside the list. That can happen briefly while
// setChoices() has already swapped in a shorter list but not yet lowered the maximum.
juce::String EnumParameter::getValueText() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (choicesLock);
    return choices[getIntValue()];
}

// Names are tried before numbers: with the choices "1;2;4", the text "2" selects position 1. Among
// three choices without such a name, "0.5" selects position 1, and "2" is cut to 1.0 and selects
// the last.
void EnumParameter::setValueFromText (const juce::String& text, bool notify)
{
    ThreadRole::assertNotAudioThread();
    int position = -1;

    {
        const juce::ScopedReadLock readLock (choicesLock);
        position = choices.indexOf (text);
    }

    // Set after the lock is released, because synchronous listeners run inside this call and may
    // ask for the choice list.
    if (position >= 0)
        setIntValue (position, notify);
    else
        setNormalisedValue (text.getFloatValue(), notify);
}

// The position survives a new list, the name does not: position 1 then stands for whatever is
// second, without an announcement. A position past the new end is moved: with 4 selected, a list
// of three names sets the maximum to 2, and the value follows and is announced.
void EnumParameter::setChoices (const juce::String& choiceList)
{
    ThreadRole::assertMessageThread();

    int count = 0;

    {
        const juce::ScopedWriteLock writeLock (choicesLock);

        if (choiceList == choiceListText)
            return;

        choiceListText = choiceList;
        choices.clear();
        choices.addTokens (choiceList, ";", "");
        count = choices.size();
    }

    // The range changes outside the lock: it may announce a moved value, and
    // the listeners may read the choice text.
    setMinimum (0);
    // With no tokens this passes -1, which setMaximum() refuses because it lies below the minimum
    // of 0.
    setMaximum (count - 1);
}

juce::StringArray EnumParameter::getChoices() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (choicesLock);
    return choices;
}

juce::String EnumParameter::getChoiceListText() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (choicesLock);
    return choiceListText;
}

//==============================================================================
NoteParameter::NoteParameter (int parameterIndex, const juce::String& parameterName, const juce::String& valueText)
    : IntParameter (parameterIndex, parameterName, 0, 127, juce::jlimit (0, 127, noteNumberFromName (valueText)))
{
}

NoteParameter::NoteParameter (const NoteParameter& source, int newIndex, const juce::String& newName)
    : IntParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> NoteParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<NoteParameter> (*this, newIndex, newName);
}

juce::String NoteParameter::getValueText() const
{
    return noteName (getIntValue());
}

// Plain numbers are positions, not note numbers: "C-5" sets 60, "0.5" sets floor (63.5 + 0.5) =
// 64, and "60" is cut to 1.0 and sets 127.
void NoteParameter::setValueFromText (const juce::String& text, bool notify)
{
    const auto note = noteNumberFromName (text);

    if (note >= 0)
        setIntValue (note, notify);
    else
        setNormalisedValue (text.getFloatValue(), notify);
}
