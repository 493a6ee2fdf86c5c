// Date: a time in milliseconds since 1970 UTC, read and set by its fields in
// the system's time zone (getHours, setMonth...) or in UTC (getUTCHours...),
// shown as "Wed Dec 17 06:18:03 GMT+0100 2026"; Date.UTC; Date() called
// without `new` gives the current time's text. The calendar is DateMath's.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/DateMath.h"
#include "swf/script/NativeCall.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace show::swf {

namespace {
using namespace datemath;

// Keeps a script object's date as one UTC millisecond count in a native state, and computes every
// field from it on demand. A getter shifts that count into the chosen zone and splits it into
// fields. A setter splits it, overwrites some fields, rebuilds the count, shifts it back to UTC
// and clips it before storing. NaN marks an invalid date and passes through reads unchanged. The
// getter and setter tables drive templates, so a row added to a table becomes a method when
// InstallDateClass runs.
struct DateState final : NativeState {
    double time = std::nan("");
};

DateState* StateOf(const Value& value)
{
    // The kind has to be tested before AsObject is used. An object holding another class's native
    // state gets past this line and is turned away by the dynamic_cast, which gives null.
    if (value.Kind() != ValueKind::Object || !value.AsObject()->state) return nullptr;
    return dynamic_cast<DateState*>(value.AsObject()->state.get());
}

// An object that is no Date reads as NaN, so the getters treat it just like an invalid date.
double TimeOf(NativeCall& call)
{
    const DateState* state = StateOf(call.This);
    return state ? state->time : std::nan("");
}

double Now()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The system zone's offset from UTC at the UTC time `t`, in milliseconds.
double LocalOffset(double t)
{
    // Converting NaN or infinity to time_t is undefined behaviour, so it stops here. With an
    // offset of 0, ToLocal still returns the NaN it was given.
    if (!std::isfinite(t)) return 0;
    // floor, not truncation, keeps times before 1970 in the right second: -1 ms belongs to second
    // -1, not 0.
    const auto seconds = static_cast<std::time_t>(std::floor(t / 1000));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<double>(local.tm_gmtoff) * 1000;
}

double ToLocal(double t) { return t + LocalOffset(t); }

// The UTC time of a local time: the offset is the one in force at that time.
double FromLocal(double local)
{
    // LocalOffset expects a UTC time, so the first pass reads the local time as if it were UTC to
    // get a near guess. The second pass takes the offset at that guess, which matters close to a
    // daylight saving change. At a constant GMT+1, local 7200000 gives guess 3600000 and the
    // result 3600000.
    const double guess = local - LocalOffset(local);
    return local - LocalOffset(guess);
}

enum class Zone : uint8_t { Local, Utc };

// The fields in the order the setters take them.
enum FieldIndex : uint8_t { Year, Month, Date, Hours, Minutes, Seconds, Milliseconds, FieldCount };
// Returns a reference into the caller's Fields, so assigning to the result changes that struct.
double& FieldAt(Fields& fields, FieldIndex index)
{
    // The order must match FieldIndex, since the index is used directly. The week day is absent
    // because FromFields ignores it.
    double Fields::*const members[FieldCount] = {&Fields::year,    &Fields::month,   &Fields::date,
                                                 &Fields::hours,   &Fields::minutes, &Fields::seconds,
                                                 &Fields::milliseconds};
    return fields.*members[index];
}

struct TGetter {
    const char* Name;
    double Fields::*Field;
    Zone In;
};
constexpr TGetter Getters[] = {
    {"getFullYear", &Fields::year, Zone::Local},         {"getUTCFullYear", &Fields::year, Zone::Utc},
    {"getMonth", &Fields::month, Zone::Local},           {"getUTCMonth", &Fields::month, Zone::Utc},
    {"getDate", &Fields::date, Zone::Local},             {"getUTCDate", &Fields::date, Zone::Utc},
    {"getDay", &Fields::weekDay, Zone::Local},           {"getUTCDay", &Fields::weekDay, Zone::Utc},
    {"getHours", &Fields::hours, Zone::Local},           {"getUTCHours", &Fields::hours, Zone::Utc},
    {"getMinutes", &Fields::minutes, Zone::Local},       {"getUTCMinutes", &Fields::minutes, Zone::Utc},
    {"getSeconds", &Fields::seconds, Zone::Local},       {"getUTCSeconds", &Fields::seconds, Zone::Utc},
    {"getMilliseconds", &Fields::milliseconds, Zone::Local}, {"getUTCMilliseconds", &Fields::milliseconds, Zone::Utc},
};

// The table index is a template argument, so each row gets a plain function of its own that needs
// no extra data to know its field and zone.
template <size_t Index>
Value Get(NativeCall& call)
{
    const double t = TimeOf(call);
    if (std::isnan(t)) return t;
    const TGetter& getter = Getters[Index];
    return Split(getter.In == Zone::Local ? ToLocal(t) : t).*getter.Field;
}

// A setter sets up to `Count` fields from `First` on, one per argument.
struct TSetter {
    const char* Name;
    FieldIndex First;
    // First plus Count must not pass FieldCount, or FieldAt would read beyond its array: setHours
    // starts at 3 and takes 4, ending exactly at 7.
    int Count;
    Zone In;
};
// SetYear uses row 0 as setFullYear, so that row has to stay first.
constexpr TSetter Setters[] = {
    {"setFullYear", Year, 3, Zone::Local},           {"setUTCFullYear", Year, 3, Zone::Utc},
    {"setMonth", Month, 2, Zone::Local},             {"setUTCMonth", Month, 2, Zone::Utc},
    {"setDate", Date, 1, Zone::Local},               {"setUTCDate", Date, 1, Zone::Utc},
    {"setHours", Hours, 4, Zone::Local},             {"setUTCHours", Hours, 4, Zone::Utc},
    {"setMinutes", Minutes, 3, Zone::Local},         {"setUTCMinutes", Minutes, 3, Zone::Utc},
    {"setSeconds", Seconds, 2, Zone::Local},         {"setUTCSeconds", Seconds, 2, Zone::Utc},
    {"setMilliseconds", Milliseconds, 1, Zone::Local}, {"setUTCMilliseconds", Milliseconds, 1, Zone::Utc},
};

// Gives back the new time as well as storing it. The first value comes as a parameter so that
// SetYear can adjust it; the others are read from the call.
double SetFields(NativeCall& call, const TSetter& setter, double firstValue)
{
    DateState* state = StateOf(call.This);
    if (state == nullptr) return std::nan("");
    // A setter called with no arguments makes the date invalid.
    if (call.Arguments.empty()) return state->time = std::nan("");
    double t = state->time;
    // A year set on an invalid date starts from 1970-01-01; any other field leaves it invalid.
    if (std::isnan(t)) {
        if (setter.First != Year) return t;
        t = 0;
    }
    Fields fields = Split(setter.In == Zone::Local ? ToLocal(t) : t);
    // Arguments beyond the setter's count are ignored, and fields without an argument keep their
    // present value.
    const size_t given = std::min<size_t>(static_cast<size_t>(setter.Count), call.Arguments.size());
    for (size_t i = 0; i < given; ++i)
        FieldAt(fields, static_cast<FieldIndex>(setter.First + i)) = i == 0 ? firstValue : call.Number(i);
    // Values out of range roll over here: month 14 becomes March of the next year, and hour -1
    // becomes 23:00 of the day before. A NaN or infinite field makes the whole time NaN.
    const double made = FromFields(fields);
    return state->time = TimeClip(setter.In == Zone::Local ? FromLocal(made) : made);
}

template <size_t Index>
Value Set(NativeCall& call)
{
    return SetFields(call, Setters[Index], call.Number(0));
}

// setYear: a year from 0 to 99 is in the 1900s.
Value SetYear(NativeCall& call)
{
    // The fraction is dropped before the range test, so 99.5 counts as 99 and gives 1999. NaN
    // fails both comparisons and stays NaN.
    double year = call.Arguments.empty() ? std::nan("") : std::trunc(call.Number(0));
    if (year >= 0 && year <= 99) year += 1900;
    return SetFields(call, Setters[0], year);
}

// Years are counted from 1900 in local time: 2026 gives 126 and 1899 gives -1.
Value GetYear(NativeCall& call)
{
    const double t = TimeOf(call);
    return std::isnan(t) ? t : Split(ToLocal(t)).year - 1900;
}

Value GetTime(NativeCall& call) { return TimeOf(call); }

Value SetTime(NativeCall& call)
{
    DateState* state = StateOf(call.This);
    if (state == nullptr) return std::nan("");
    return state->time = TimeClip(call.Arguments.empty() ? std::nan("") : call.Number(0));
}

// The sign is the reverse of LocalOffset's: a zone at GMT+1 has an offset of 3600000 ms and gives
// -60 minutes.
Value GetTimezoneOffset(NativeCall& call)
{
    const double t = TimeOf(call);
    return std::isnan(t) ? t : -LocalOffset(t) / 60000;
}

std::string DateText(double t)
{
    // This must come first: the week day and month index the name arrays below, and NaN cannot be
    // converted to an index.
    if (std::isnan(t)) return "Invalid Date";
    static constexpr std::array<const char*, 7> Days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> Months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double offsetMinutes = LocalOffset(t) / 60000;
    const Fields f = Split(t + offsetMinutes * 60000);
    const auto whole = [](double n) { return static_cast<long long>(n); };
    // The sign is printed separately, so hours and minutes are cut from the absolute value: -210
    // minutes gives 3 and 30, shown as GMT-0330.
    const long long offset = whole(std::fabs(offsetMinutes));
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %lld %02lld:%02lld:%02lld GMT%c%02lld%02lld %lld",
                  Days[static_cast<size_t>(f.weekDay)], Months[static_cast<size_t>(f.month)], whole(f.date),
                  whole(f.hours), whole(f.minutes), whole(f.seconds), offsetMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60, whole(f.year));
    return text;
}

Value ToText(NativeCall& call) { return Value(DateText(TimeOf(call))); }

// The time of fields given as arguments (year, month, then date, hours,
// minutes, seconds, milliseconds when given); a year from 0 to 99 is in the 1900s.
double TimeFromArguments(NativeCall& call)
{
    // Fields not given keep the struct's defaults, so a year and month alone mean midnight on the
    // 1st.
    Fields fields;
    for (size_t i = 0; i < FieldCount && i < call.Arguments.size(); ++i)
        FieldAt(fields, static_cast<FieldIndex>(i)) = call.Number(i);
    const double year = std::trunc(fields.year);
    if (year >= 0 && year <= 99) fields.year = 1900 + year;
    return FromFields(fields);
}

// The fields are taken as UTC already, so unlike in Construct there is no FromLocal step.
Value Utc(NativeCall& call) { return TimeClip(TimeFromArguments(call)); }

Value Construct(NativeCall& call)
{
    // A plain call makes no state and returns the current time as text.
    if (!call.Constructing || call.ThisObject() == nullptr) return Value(DateText(Now()));
    auto state = std::make_unique<DateState>();
    // No argument means now, one is a UTC millisecond count, and two or more are local calendar
    // fields.
    if (call.Arguments.empty()) state->time = Now();
    else if (call.Arguments.size() == 1) state->time = TimeClip(call.Number(0));
    else state->time = TimeClip(FromLocal(TimeFromArguments(call)));
    call.ThisObject()->state = std::move(state);
    return call.This;
}

template <size_t... I>
void DefineGetters(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype, std::index_sequence<I...>)
{
    (DefineNative(heap, classes, prototype, Getters[I].Name, Get<I>), ...);
}
template <size_t... I>
void DefineSetters(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype, std::index_sequence<I...>)
{
    (DefineNative(heap, classes, prototype, Setters[I].Name, Set<I>), ...);
}

struct TMethod {
    const char* Name;
    NativeFunction Function;
};
// valueOf shares getTime's function, so both give the millisecond count.
constexpr TMethod Methods[] = {
    {"getTime", GetTime}, {"valueOf", GetTime},  {"setTime", SetTime}, {"getYear", GetYear},
    {"setYear", SetYear}, {"toString", ToText}, {"getTimezoneOffset", GetTimezoneOffset},
};
}  // namespace

void InstallDateClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    ScriptObject* constructor = DefineClass(heap, classes, globals, "Date", Construct, prototype);
    // UTC goes on the constructor, not the prototype, so scripts call it as Date.UTC and not on a
    // date.
    DefineNative(heap, classes, *constructor, "UTC", Utc);
    DefineGetters(heap, classes, *prototype, std::make_index_sequence<std::size(Getters)>());
    DefineSetters(heap, classes, *prototype, std::make_index_sequence<std::size(Setters)>());
    for (const TMethod& method : Methods) DefineNative(heap, classes, *prototype, method.Name, method.Function);
}

}  // namespace show::swf
