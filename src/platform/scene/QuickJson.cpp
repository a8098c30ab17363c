/*
 * Parses plain JSON text by recursive descent into the library's Json type, and gives up on
 * anything unusual. PlainParser moves one cursor forward through the text: Value picks a branch by
 * the next character, and Object and Array call Value again for their contents. Finished children
 * wait on two stacks shared by all open containers until their container closes. Any doubt throws
 * NotPlain, which ParsePlainJson turns into an empty result, so no partial tree gets out.
 */
#include "platform/scene/QuickJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace eh::scene_json
{
namespace
{
constexpr int kMaxDepth = 256;

/// Thrown when the text is not of the plain kind; the JSON library takes it from there.
struct NotPlain
{
};

// Serves one text only: the cursor never goes back and the stacks belong to that parse. It reads
// through pointers into the text, which must outlive it.
class PlainParser
{
public:
    explicit PlainParser(std::string_view text) : at_(text.data()), end_(text.data() + text.size())
    {
    }

    Json Document()
    {
        Json value = Value(0);
        SkipSpace();
        // Only white space may follow the root value, so "1 2" is refused here.
        if (at_ != end_)
            throw NotPlain{};
        return value;
    }

private:
    void SkipSpace()
    {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }
    // Skips white space and returns the next character without consuming it; callers advance at_
    // themselves. The end of the text throws, so the result can be compared without an end check.
    char Peek()
    {
        SkipSpace();
        if (at_ == end_)
            throw NotPlain{};
        return *at_;
    }
    void Expect(std::string_view word)
    {
        // The length is compared first so that the view never reaches past end_, as it would for a
        // text ending in "tr".
        if (static_cast<size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            throw NotPlain{};
        at_ += word.size();
    }

    Json Value(int depth)
    {
        // The root is at depth 0. The limit bounds the recursion through Object and Array, and so
        // the stack used.
        if (depth > kMaxDepth)
            throw NotPlain{};
        switch (Peek())
        {
        case '{':
            return Object(depth);
        case '[':
            return Array(depth);
        case '"':
            return Json(String());
        case 't':
            Expect("true");
            return Json(true);
        case 'f':
            Expect("false");
            return Json(false);
        case 'n':
            Expect("null");
            return Json(nullptr);
        default:
            // Any other character lands here too; Number refuses it when it finds no digit.
            return Number();
        }
    }

    Json Object(int depth)
    {
        ++at_;
        // Members below this index belong to enclosing objects. In {"a":1,"b":{"c":2}} the inner
        // object starts at 1, puts "c" there and shrinks the stack back to 1, after which "b"
        // takes that place. An index is kept, not an iterator, because nested objects may
        // reallocate the vector.
        const size_t first = members_.size();
        if (Peek() == '}')
            ++at_;
        else
            while (true)
            {
                // Also refuses a trailing comma: in {"a":1,} the character after the comma is '}'.
                if (Peek() != '"')
                    throw NotPlain{};
                std::string key = String();
                // The library keeps the first place of a repeated key with the last value.
                const auto same = [&](const auto& member) { return member.first == key; };
                if (std::any_of(members_.begin() + static_cast<std::ptrdiff_t>(first),
                                members_.end(), same))
                    throw NotPlain{};
                if (Peek() != ':')
                    throw NotPlain{};
                ++at_;
                // The key waits in a local until its value is complete; pushed earlier, it would
                // lie below the members of a nested object and break their order.
                Json value = Value(depth + 1);
                members_.emplace_back(std::move(key), std::move(value));
                if (!Separator('}'))
                    break;
            }
        Json result(Json::value_t::object);
        // Fills the library's object in place. The base container's emplace_back skips the search
        // for an equal key that ordered_map's own emplace makes; the check above has already ruled
        // out duplicates.
        auto& object = *result.get_ptr<Json::object_t*>();
        object.reserve(members_.size() - first);
        for (size_t i = first; i < members_.size(); ++i)
            object.Container::emplace_back(std::move(members_[i].first),
                                           std::move(members_[i].second));
        // Drops the moved-from members but keeps the capacity for the next object.
        members_.resize(first);
        return result;
    }

    Json Array(int depth)
    {
        ++at_;
        const size_t first = items_.size();
        if (Peek() == ']')
            ++at_;
        else
            while (true)
            {
                // Nested arrays push onto the same stack but shrink it to its former size before
                // Value returns, so this array's items stay contiguous from first. In [1,] Value
                // meets ']' and throws through Number.
                items_.push_back(Value(depth + 1));
                if (!Separator(']'))
                    break;
            }
        Json result(Json::value_t::array);
        auto& array = *result.get_ptr<Json::array_t*>();
        array.reserve(items_.size() - first);
        std::move(items_.begin() + static_cast<std::ptrdiff_t>(first), items_.end(),
                  std::back_inserter(array));
        items_.resize(first);
        return result;
    }

    /// After a member or item: true at a comma (more follow), false at `close` (consumed).
    bool Separator(char close)
    {
        const char next = Peek();
        ++at_;
        if (next == ',')
            return true;
        if (next != close)
            throw NotPlain{};
        return false;
    }

    std::string String()
    {
        ++at_;
        std::string text;
        while (true)
        {
            // Copies whole runs of ordinary characters at once. A run ends at a quote, a
            // backslash, a control character or a byte beyond ASCII; the last two are refused
            // below.
            const char* run = at_;
            while (at_ != end_ && *at_ != '"' && *at_ != '\\' &&
                   static_cast<unsigned char>(*at_) >= 0x20 &&
                   static_cast<unsigned char>(*at_) < 0x80)
                ++at_;
            text.append(run, at_);
            if (at_ == end_)
                throw NotPlain{};
            if (*at_ == '"')
            {
                ++at_;
                return text;
            }
            // At least two characters must remain, since at_[1] is read next.
            if (*at_ != '\\' || end_ - at_ < 2)
                throw NotPlain{};
            text.push_back(Escaped(at_[1]));
            at_ += 2;
        }
    }

    static char Escaped(char code)
    {
        switch (code)
        {
        case '"':
        case '\\':
        case '/':
            return code;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            throw NotPlain{}; // \u and anything invalid
        }
    }

    /// JSON's number grammar; integers as the library keeps them (unsigned when not negative).
    Json Number()
    {
        // The scan below only checks the grammar and finds the end; Read then converts the text
        // from here to at_.
        const char* start = at_;
        const auto digits = [&]
        {
            const char* from = at_;
            while (at_ != end_ && *at_ >= '0' && *at_ <= '9')
                ++at_;
            return at_ - from;
        };
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative)
            ++at_;
        const char* whole = at_;
        const auto wholeDigits = digits();
        // Allows "0" and "0.5" but not "01", "-" or ".5".
        if (wholeDigits == 0 || (wholeDigits > 1 && *whole == '0'))
            throw NotPlain{};
        bool integer = true;
        if (at_ != end_ && *at_ == '.')
        {
            ++at_;
            integer = false;
            if (digits() == 0)
                throw NotPlain{};
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E'))
        {
            ++at_;
            integer = false;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-'))
                ++at_;
            if (digits() == 0)
                throw NotPlain{};
        }
        // "-5" is stored as int64_t and "5" as uint64_t, while "5.0" and "5e0" become doubles. An
        // integer too large for its type makes Read throw, so it is never rounded here.
        if (integer && negative)
            return Json(Read<int64_t>(start));
        if (integer)
            return Json(Read<uint64_t>(start));
        const double value = Read<double>(start);
        if (!std::isfinite(value))
            throw NotPlain{};
        return Json(value);
    }

    // Converts the text from start up to at_. Conversion must succeed and use every character; a
    // value out of range, such as 1e400, throws NotPlain.
    template <class T> T Read(const char* start) const
    {
        T value{};
        const auto [ptr, error] = std::from_chars(start, at_, value);
        if (error != std::errc() || ptr != at_)
            throw NotPlain{};
        return value;
    }

    const char* at_;
    const char* end_;
    /// The members and items of the containers open now, innermost last: each container is
    /// built at its close with its exact size.
    std::vector<std::pair<std::string, Json>> members_;
    // Works for arrays as members_ does for objects.
    std::vector<Json> items_;
};
} // namespace

// Only NotPlain becomes an empty result; other exceptions, such as a failed allocation, pass to
// the caller.
std::optional<Json> ParsePlainJson(std::string_view text)
{
    try
    {
        return PlainParser(text).Document();
    }
    catch (const NotPlain&)
    {
        return std::nullopt;
    }
}

} // namespace eh::scene_json
