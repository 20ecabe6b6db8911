// Resolves parameter names and values by asking the effect, never by knowing it:
// display terms are found by scanning the normalized range and reading the
// effect's own display text at each point.
#include "tools/render/param_resolver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace render {

namespace {

// Accepts text only when strtod consumes all of it and gives a finite value, and then only if
// every character is a digit, dot, sign or space. Decimals count the characters after the first
// dot, so trailing zeros count as shown precision: "0.750" gives 0.75 with 3 decimals, "75" gives
// 0.
bool parseWholeNumber(const std::string& text, double* value, int* decimals) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    // Hex floats, "inf" and "nan" are not what an effect shows as a number.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == ' '))
            return false;
    *value = v;
    // A dot, if any, is the first one, since only one dot survives the strtod check.
    const size_t dot = text.find('.');
    *decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return true;
}

// "75", "75%", "1.5 s", "-6dB": a number and an optional unit.
bool splitNumberAndUnit(const std::string& text, double* value, int* decimals,
                        std::string* unit) {
    // Takes the longest leading run of digits and dots, with a sign allowed only as the first
    // character: "-6dB" splits at 2 into -6 and "dB", and "75%" into 75 and "%".
    size_t end = 0;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '.' || ((text[end] == '-' || text[end] == '+') &&
                                                      end == 0)))
        ++end;
    // Text that opens with a letter or space has no number part, so it is no number at all.
    if (end == 0) return false;
    if (!parseWholeNumber(text.substr(0, end), value, decimals)) return false;
    *unit = trimText(text.substr(end));
    return true;
}

// Six significant digits keep error messages short: 0.7500001 prints as "0.75".
std::string formatFloat(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

// Text of nothing but whitespace comes back empty.
std::string trimText(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return text.substr(a, b - a);
}

// Trims, lowercases and turns each run of whitespace into one space, so "  Equal   Power " and
// "equal power" fold alike.
std::string foldText(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : trimText(text)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Tries an exact trimmed name first, then a folded one, then a decimal index in 0..count-1. A name
// that reads as a number wins over the index of that number. An empty name matches no name, and it
// also fails the index test.
bool ParamResolver::findParameter(const std::string& name, int32_t* index, std::string* error) {
    const int32_t count = plugin_->effect()->numParams;
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(trimText(plugin_->paramName(i)));
    const std::string wanted = trimText(name);
    std::vector<int32_t> hits;
    for (int32_t i = 0; i < count; ++i)
        if (!wanted.empty() && names[i] == wanted) hits.push_back(i);
    // The folded pass runs only when no exact match was found, so "Mix" does not collide with a
    // second parameter named "mix".
    if (hits.empty())
        for (int32_t i = 0; i < count; ++i)
            if (!wanted.empty() && foldText(names[i]) == foldText(wanted)) hits.push_back(i);
    if (hits.size() == 1) {
        *index = hits[0];
        return true;
    }
    if (hits.size() > 1) {
        *error = "parameter name \"" + wanted + "\" is ambiguous (numbers";
        for (int32_t h : hits) *error += " " + std::to_string(h);
        *error += "); give its number instead";
        return false;
    }
    // "3x" leaves end on "x" and "-1" fails n >= 0; either one falls through to the error.
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(wanted.c_str(), &end, 10);
    if (!wanted.empty() && errno == 0 && *end == '\0' && n >= 0 && n < count) {
        *index = static_cast<int32_t>(n);
        return true;
    }
    // Parameters without a name appear in the list by their number.
    std::string list;
    bool anyName = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!names[i].empty()) anyName = true;
        list += (i ? ", " : "") + (names[i].empty() ? std::to_string(i) : names[i]);
    }
    if (count == 0) *error = "unknown parameter \"" + wanted + "\": the plug-in has no parameters";
    else if (!anyName)
        *error = "unknown parameter \"" + wanted + "\": the plug-in names none of its " +
                 std::to_string(count) + " parameters; use a number 0.." +
                 std::to_string(count - 1);
    else *error = "unknown parameter \"" + wanted + "\"; the plug-in has: " + list;
    return false;
}

// Sets the parameter on the plug-in itself, so every probe changes the plug-in's state; callers
// save the value before scanning and put it back afterwards. A display that is not a plain number
// gets number 0 and 0 decimals.
ParamResolver::Point ParamResolver::probe(int32_t index, float normalized) {
    plugin_->setParameter(index, normalized);
    Point p;
    p.normalized = normalized;
    p.display = trimText(plugin_->paramDisplay(index));
    p.label = trimText(plugin_->paramLabel(index));
    p.numeric = parseWholeNumber(p.display, &p.number, &p.decimals);
    if (!p.numeric) {
        p.number = 0.0;
        p.decimals = 0;
    }
    return p;
}

// Samples k / kGridSteps for k = 0..kGridSteps, so both ends 0 and 1 are always probed.
std::vector<ParamResolver::Point> ParamResolver::scan(int32_t index) {
    std::vector<Point> grid;
    grid.reserve(kGridSteps + 1);
    for (int k = 0; k <= kGridSteps; ++k)
        grid.push_back(probe(index, static_cast<float>(k) / kGridSteps));
    return grid;
}

float ParamResolver::pickInRun(int32_t index, float lo, float hi, const std::string& display,
                               bool number) {
    // Prefer an end of the range (switches land on 0 and 1); then, for a choice,
    // the middle of its run (a list's entries sit at k / (n - 1)); for a number,
    // the value with the fewest decimals near the middle (Depth 75 lands on 0.75).
    // The grid found the run to within a step; narrow its edges down first.
    auto edge = [&](float inside, float outside) {
        // Bisects between a point that shows display and one that does not, for at most 24
        // halvings, stopping when the float midpoint can no longer move. It returns the outermost
        // value that still shows display.
        for (int step = 0; step < 24; ++step) {
            const float mid = 0.5f * (inside + outside);
            if (mid == inside || mid == outside) break;
            if (probe(index, mid).display == display) inside = mid;
            else outside = mid;
        }
        return inside;
    };
    const float gridStep = 1.0f / kGridSteps;
    // An edge is only narrowed when the run stops short of the range end, and the grid point
    // beyond it is clamped to 0..1.
    if (lo > 0.0f) lo = edge(lo, std::max(0.0f, lo - gridStep));
    if (hi < 1.0f) hi = edge(hi, std::min(1.0f, hi + gridStep));
    std::vector<float> candidates;
    // An end is a candidate only when the run reaches it after narrowing.
    if (lo <= 0.0f) candidates.push_back(0.0f);
    if (hi >= 1.0f) candidates.push_back(1.0f);
    const double middle = 0.5 * (static_cast<double>(lo) + hi);
    if (!number) candidates.push_back(static_cast<float>(middle));
    // For each precision the rounded middle and its two neighbours are tried if they lie in the
    // run. With middle 0.7503 in [0.745, 0.755], 1 digit gives 0.7, 0.8 and 0.9, all outside; 2
    // digits gives 0.75, which is inside.
    for (int digits = 1; digits <= 6; ++digits) {
        const double step = std::pow(10.0, -digits);
        const double nearest = std::round(middle / step) * step;
        for (double c : {nearest, nearest - step, nearest + step})
            if (c >= lo && c <= hi) candidates.push_back(static_cast<float>(c));
    }
    // Each candidate is probed in order and the first that shows display wins; if none does, lo is
    // returned.
    candidates.push_back(static_cast<float>(middle));
    for (float c : candidates)
        if (probe(index, c).display == display) return c;
    return lo;
}

// Folded text matches the display alone, or the display joined to its label with or without a
// space, so "50%" and "50 %" both match display "50" with label "%". Among several runs the
// longest wins, and on a tie the first one.
bool ParamResolver::matchText(int32_t index, const std::vector<Point>& grid,
                              const std::string& value, float* normalized, std::string* shown) {
    const std::string wanted = foldText(value);
    if (wanted.empty()) return false;
    auto matches = [&](const Point& p) {
        return foldText(p.display) == wanted || foldText(p.display + p.label) == wanted ||
               foldText(p.display + " " + p.label) == wanted;
    };
    // The longest run that shows the text, and a value safely inside it.
    size_t bestStart = 0, bestLength = 0;
    for (size_t i = 0; i < grid.size();) {
        if (!matches(grid[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < grid.size() && matches(grid[j])) ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j;
    }
    // Only when no grid point matches outright does it try cut-off texts.
    if (bestLength == 0) return matchCutText(index, grid, wanted, normalized, shown);
    const Point& first = grid[bestStart];
    const Point& last = grid[bestStart + bestLength - 1];
    *normalized = pickInRun(index, first.normalized, last.normalized, first.display, false);
    *shown = first.display;
    return true;
}

// Hosts read display texts into 8 characters, so "equal power" arrives as
// "equal po": a full-length text that begins a display's cut-off form matches it.
bool ParamResolver::matchCutText(int32_t index, const std::vector<Point>& grid,
                                 const std::string& wanted, float* normalized,
                                 std::string* shown) {
    // Only displays at least kVstMaxParamStrLen long count as cut off, and the wanted text must be
    // longer than the folded display and begin with it. Every fitting point must show the same
    // text.
    std::string found;
    size_t first = 0, last = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
        const std::string text = foldText(grid[i].display);
        if (grid[i].display.size() < static_cast<size_t>(kVstMaxParamStrLen) ||
            wanted.size() <= text.size() || wanted.compare(0, text.size(), text) != 0)
            continue;
        if (found.empty()) {
            found = grid[i].display;
            first = i;
        } else if (grid[i].display != found) {
            return false;  // two cut-off texts fit: not unambiguous
        }
        last = i;
    }
    if (found.empty()) return false;
    // The first run that shows the text.
    size_t end = first;
    while (end + 1 <= last && grid[end + 1].display == found) ++end;
    *normalized = pickInRun(index, grid[first].normalized, grid[end].normalized, found, false);
    *shown = found;
    return true;
}

// A point is usable when it is numeric, shows at least as many decimals as were typed, and its
// label matches any unit given. Typing "0.75" cannot match a display "1" that shows 0 decimals. A
// point is within when it rounds to x at its own precision: a display "75.0" allows ±0.05.
bool ParamResolver::matchNumber(int32_t index, const std::vector<Point>& grid,
                                const std::string& value, float* normalized, std::string* shown) {
    double x = 0.0;
    int decimals = 0;
    std::string unit;
    if (!splitNumberAndUnit(trimText(value), &x, &decimals, &unit)) return false;
    auto usable = [&](const Point& p) {
        return p.numeric && decimals <= p.decimals &&
               (unit.empty() || foldText(unit) == foldText(p.label));
    };
    auto within = [&](const Point& p) {
        return std::fabs(p.number - x) < 0.5 * std::pow(10.0, -p.decimals) + 1e-9;
    };
    // Tracks the usable point nearest to x and the span of all usable numbers.
    size_t best = grid.size();
    double lowest = INFINITY, highest = -INFINITY;
    for (size_t i = 0; i < grid.size(); ++i) {
        if (!usable(grid[i])) continue;
        lowest = std::min(lowest, grid[i].number);
        highest = std::max(highest, grid[i].number);
        if (best == grid.size() ||
            std::fabs(grid[i].number - x) < std::fabs(grid[best].number - x))
            best = i;
    }
    if (best == grid.size()) return false;
    // The nearest point already shows x, so the run of usable neighbours with the same display
    // gives the range handed to pickInRun.
    if (within(grid[best])) {
        size_t a = best, b = best;
        while (a > 0 && usable(grid[a - 1]) && grid[a - 1].display == grid[best].display) --a;
        while (b + 1 < grid.size() && usable(grid[b + 1]) &&
               grid[b + 1].display == grid[best].display)
            ++b;
        *normalized =
            pickInRun(index, grid[a].normalized, grid[b].normalized, grid[best].display, true);
        *shown = grid[best].display;
        return true;
    }
    // A value outside the shown span fails instead of being clamped to an end.
    if (x < lowest - 1e-9 || x > highest + 1e-9) return false;
    // Between two grid points: narrow down the normalized value that shows x.
    Point nearest = grid[best];
    // Each adjacent usable pair that brackets x is bisected, moving by whether the values rise or
    // fall, for at most 40 steps. The nearest point probed is kept across all pairs, and the
    // search stops at the first one that is within.
    for (size_t i = 0; i + 1 < grid.size(); ++i) {
        const Point& p = grid[i];
        const Point& q = grid[i + 1];
        if (!usable(p) || !usable(q)) continue;
        if ((p.number - x) * (q.number - x) > 0.0) continue;
        float lo = p.normalized, hi = q.normalized;
        const bool rising = q.number >= p.number;
        for (int step = 0; step < 40 && hi - lo > 1e-7f; ++step) {
            const float mid = 0.5f * (lo + hi);
            const Point m = probe(index, mid);
            // A midpoint that does not show a usable number ends the search between this pair.
            if (!usable(m)) break;
            if (std::fabs(m.number - x) < std::fabs(nearest.number - x)) nearest = m;
            if (within(m)) break;
            if ((m.number < x) == rising) lo = mid;
            else hi = mid;
        }
        if (within(nearest)) break;
    }
    *normalized = nearest.normalized;
    *shown = nearest.display;
    // A value that cannot be shown exactly is still accepted, at the nearest shown value, with a
    // note saying so.
    if (!within(nearest))
        note_ = "the plug-in cannot show " + trimText(value) + " exactly; using " +
                nearest.display + (nearest.label.empty() ? "" : " " + nearest.label);
    return true;
}

// Adjacent numeric points that share a label merge into "low..high label", for example "0..100 %".
// Text points are listed once each, duplicates are dropped, and only the first 40 items are shown.
// The parameter's value is saved and put back around the scan.
std::string ParamResolver::acceptedValues(int32_t index) {
    const float saved = plugin_->getParameter(index);
    const std::vector<Point> grid = scan(index);
    plugin_->setParameter(index, saved);
    std::vector<std::string> items;
    std::set<std::string> seen;
    bool anyText = false;
    for (size_t i = 0; i < grid.size();) {
        const Point& p = grid[i];
        if (!p.display.empty()) anyText = true;
        size_t j = i + 1;
        if (p.numeric) {
            // A run of numbers with one label reads as "low..high label".
            while (j < grid.size() && grid[j].numeric && grid[j].label == p.label) ++j;
            const Point* lo = &grid[i];
            const Point* hi = &grid[i];
            for (size_t k = i; k < j; ++k) {
                if (grid[k].number < lo->number) lo = &grid[k];
                if (grid[k].number > hi->number) hi = &grid[k];
            }
            std::string item = lo->display == hi->display ? lo->display
                                                          : lo->display + ".." + hi->display;
            if (!p.label.empty()) item += " " + p.label;
            if (seen.insert(item).second) items.push_back(item);
        } else if (!p.display.empty()) {
            std::string item = p.display;
            if (seen.insert(item).second) items.push_back(item);
        }
        i = j;
    }
    std::string text = "a normalized value 0..1";
    if (!anyText) return text + " (the plug-in shows no display text for it)";
    text += " or a display value: ";
    const size_t kMaxItems = 40;
    for (size_t i = 0; i < items.size() && i < kMaxItems; ++i) text += (i ? ", " : "") + items[i];
    if (items.size() > kMaxItems) text += ", ...";
    return text;
}

// The "norm:" and "display:" prefixes, which are case sensitive, force one reading. Otherwise a
// number from 0 to 1 is read both as a normalized value and as a display value. When both readings
// apply they are checked against each other: if normalized 0.5 shows "0.50" and "0.50" also
// matched as a display, the value is taken as normalized.
bool ParamResolver::resolveValue(int32_t index, const std::string& value, float* normalized,
                                 std::string* error) {
    note_.clear();
    const std::string name = trimText(plugin_->paramName(index));
    const std::string who = name.empty() ? "parameter " + std::to_string(index) : name;
    std::string text = trimText(value);
    bool onlyNormalized = false, onlyDisplay = false;
    if (text.compare(0, 5, "norm:") == 0) {
        onlyNormalized = true;
        text = trimText(text.substr(5));
    } else if (text.compare(0, 8, "display:") == 0) {
        onlyDisplay = true;
        text = trimText(text.substr(8));
    }

    double x = 0.0;
    int decimals = 0;
    // Under "display:" the text is never read as normalized.
    const bool asNormalized = !onlyDisplay && parseWholeNumber(text, &x, &decimals) &&
                              x >= 0.0 && x <= 1.0;
    if (onlyNormalized && !asNormalized) {
        *error = who + "=" + value + ": a normalized value must be a number from 0 to 1";
        return false;
    }
    if (onlyNormalized) {
        *normalized = static_cast<float>(x);
        return true;
    }

    // Everything probed here, including x itself, runs before the saved value is put back.
    const float saved = plugin_->getParameter(index);
    const std::vector<Point> grid = scan(index);
    float displayValue = 0.0f;
    std::string shown;
    bool asDisplay = matchText(index, grid, text, &displayValue, &shown);
    if (!asDisplay) asDisplay = matchNumber(index, grid, text, &displayValue, &shown);
    std::string normalizedShows;
    if (asNormalized && asDisplay) normalizedShows = probe(index, static_cast<float>(x)).display;
    plugin_->setParameter(index, saved);

    if (asNormalized && asDisplay) {
        // Both readings agree when the normalized value shows the same text.
        if (normalizedShows == shown) {
            // matchNumber may have left a note about an inexact display, which no longer applies
            // once the normalized reading is used.
            note_.clear();
            *normalized = static_cast<float>(x);
            return true;
        }
        *error = who + "=" + text + " is ambiguous: normalized " + text + " shows \"" +
                 normalizedShows + "\", display \"" + shown + "\" is normalized " +
                 formatFloat(displayValue) + "; write " + who + "=norm:" + text + " or " + who +
                 "=display:" + text;
        return false;
    }
    if (asNormalized) {
        *normalized = static_cast<float>(x);
        return true;
    }
    if (asDisplay) {
        *normalized = displayValue;
        return true;
    }
    *error = "bad value \"" + text + "\" for " + who + "; it accepts " + acceptedValues(index);
    return false;
}

// Needs an '=' that is neither first nor last. Only the first '=' splits the text, so the value
// may contain '=' but the name cannot.
bool checkAssignment(const std::string& text, std::string* error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        *error = "--set expects NAME=VALUE, got \"" + text + "\"";
        return false;
    }
    return true;
}

// Stops at the first failure, and assignments already made stay set on the plug-in. Each note goes
// to stderr after the tool's name.
bool applyAssignments(vsthost::Plugin* plugin, const std::vector<std::string>& assignments,
                      const char* tool, std::string* error) {
    ParamResolver resolver(plugin);
    for (const std::string& s : assignments) {
        if (!resolver.apply(s, error)) return false;
        if (!resolver.lastNote().empty())
            std::fprintf(stderr, "%s: note: %s\n", tool, resolver.lastNote().c_str());
    }
    return true;
}

// The plug-in is only set once both the name and the value resolve; resolveValue itself restores
// the value it probed.
bool ParamResolver::apply(const std::string& assignment, std::string* error) {
    if (!checkAssignment(assignment, error)) return false;
    const size_t eq = assignment.find('=');
    int32_t index = 0;
    if (!findParameter(assignment.substr(0, eq), &index, error)) return false;
    float normalized = 0.0f;
    if (!resolveValue(index, assignment.substr(eq + 1), &normalized, error)) return false;
    plugin_->setParameter(index, normalized);
    return true;
}

}  // namespace render
