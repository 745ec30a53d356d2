/*
 * Keeps channels and notifications in memory as a mirror of one JSON file. Each public operation
 * except the path getter first calls Load, which does its work once; operations that change a list
 * then call Write, which saves both lists whole. Reading is all or nothing: one error anywhere
 * leaves both lists empty and sets a flag that makes Write move the old file away first. The
 * limits checked on reading are also applied when entries are added, and the JSON field names are
 * shared between ToJson and the two Read functions.
 */
#include "game/platform/DesktopReminders.h"

#include "game/config/ContentReader.h"
#include "game/meta/AtomicFile.h"

#include <algorithm>
#include <climits>

namespace Game::Platform {

namespace {

using namespace ContentLoading;

// A day is a fixed number of ticks, so adding whole days to a stored time keeps its time of day.
constexpr std::int64_t TicksPerDay = DateTime::TicksPerSecond * 86400;

// The limit counts bytes, not characters: 2000 pass, 2001 add an error, and an error makes Load
// drop the whole file.
bool ReadText(ObjectReader& o, std::string_view name, std::string& out, Need need, bool allowEmpty) {
    if (!o.String(name, out, need, allowEmpty))
        return false;
    if (out.size() <= MaxReminderTextLength)
        return true;
    o.File().Error(o.FieldPath(name), "longer than " + std::to_string(MaxReminderTextLength) + " bytes");
    return false;
}

void ReadChannel(ContentFile& file, const Json& value, const std::string& path,
                 std::vector<NotificationChannel>& out) {
    ObjectReader o(file, value, path);
    NotificationChannel c;
    // Matches NotificationImportance::Default; the enum's values are what the file stores, so
    // renumbering them changes the meaning of saved channels.
    int importance = 3;
    ReadText(o, "Id", c.Id, Need::Required, false);
    ReadText(o, "Name", c.Name, Need::Required, true);
    ReadText(o, "Description", c.Description, Need::Required, true);
    if (o.Int("Importance", importance, Need::Required, 0, 4))
        c.Importance = static_cast<NotificationImportance>(importance);
    o.Bool("EnableLights", c.EnableLights, Need::Required);
    o.Finish();
    // Added even after a field error, since Load throws both lists away when any error was
    // recorded.
    out.push_back(std::move(c));
}

void ReadNotification(ContentFile& file, const Json& value, const std::string& path,
                      std::vector<Notification>& out) {
    ObjectReader o(file, value, path);
    Notification n;
    o.Int("Id", n.Id, Need::Required);
    ReadText(o, "ChannelId", n.ChannelId, Need::Required, false);
    ReadText(o, "Title", n.Title, Need::Required, true);
    ReadText(o, "Text", n.Text, Need::Required, true);
    ReadText(o, "SmallIcon", n.SmallIcon, Need::Required, true);
    ReadText(o, "LargeIcon", n.LargeIcon, Need::Required, true);
    std::string time;
    if (ReadText(o, "FireTime", time, Need::Required, false)) {
        if (const auto parsed = DateTime::FromIso8601(time))
            n.FireTime = *parsed;
        else
            file.Error(o.FieldPath("FireTime"), "expected a local date and time like 2026-01-03T12:30:00");
    }
    // Schedule clamps to this same range, so a repeat it stored passes here.
    o.Int("RepeatDays", n.RepeatDays, Need::Required, 0, MaxRepeatDays);
    o.Bool("AutoCancel", n.AutoCancel, Need::Required);
    o.Finish();
    // Ids must be unique because Schedule replaces, and Status answers for, the first match alone.
    // The scan over earlier entries stays short, as Load caps their number beforehand.
    for (const Notification& other : out)
        if (other.Id == n.Id && o.Valid())
            file.Error(o.FieldPath("Id"), "a second notification with id " + std::to_string(n.Id));
    out.push_back(std::move(n));
}

// Every field written here is read back as required. A new field has to be added on both sides,
// and making it required would turn away files saved before it existed.
std::string ToJson(const std::vector<NotificationChannel>& channels, const std::vector<Notification>& list) {
    Json root = Json::object();
    root["Channels"] = Json::array();
    for (const NotificationChannel& c : channels)
        root["Channels"].push_back({{"Id", c.Id},
                                    {"Name", c.Name},
                                    {"Description", c.Description},
                                    {"Importance", static_cast<int>(c.Importance)},
                                    {"EnableLights", c.EnableLights}});
    root["Notifications"] = Json::array();
    for (const Notification& n : list)
        root["Notifications"].push_back({{"Id", n.Id},
                                         {"ChannelId", n.ChannelId},
                                         {"Title", n.Title},
                                         {"Text", n.Text},
                                         {"SmallIcon", n.SmallIcon},
                                         {"LargeIcon", n.LargeIcon},
                                         {"FireTime", n.FireTime.ToIso8601()},
                                         {"RepeatDays", n.RepeatDays},
                                         {"AutoCancel", n.AutoCancel}});
    return root.dump(2) + "\n";
}

} // namespace

DesktopReminders::DesktopReminders(std::filesystem::path file, const Engine::Logger& log)
    : _file(std::move(file)), _log(log) {}

void DesktopReminders::Load() {
    if (_loaded)
        return;
    // Set before reading, so a failed read is neither repeated nor reported again in this run.
    _loaded = true;
    const FileReadResult read = ReadWholeFile(_file);
    // No file yet is the normal first run: empty lists, no error and nothing to put aside.
    if (read.State == FileReadResult::Status::Missing)
        return;
    std::vector<std::string> errors;
    ContentFile file(_file.string(), errors);
    std::vector<NotificationChannel> channels;
    std::vector<Notification> list;
    if (read.State == FileReadResult::Status::Failed) {
        // Out of reach rather than damaged: kept aside all the same before anything new is written.
        _log.Error(read.Error + " (its reminders are left out; the file is kept, and put aside as " +
                   _file.filename().string() + ".unreadable when new ones are written)");
        _unreadable = true;
        return;
    }
    if (const auto root = ParseContent(file, read.Bytes)) {
        ObjectReader top(file, *root, "");
        // Checks the entry count before any entry is read. A value that is not an array passes
        // through to Array.
        const auto counted = [&](std::string_view name, std::size_t limit) {
            const Json* field = top.Field(name, Need::Required);
            if (field && field->is_array() && field->size() > limit) {
                file.Error(top.FieldPath(name), "holds " + std::to_string(field->size()) +
                                                    " entries, at most " + std::to_string(limit));
                return false;
            }
            return field != nullptr;
        };
        if (counted("Channels", MaxReminderChannels))
            top.Array("Channels", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
                ReadChannel(file, v, path, channels);
            });
        if (counted("Notifications", MaxReminders))
            top.Array("Notifications", Need::Required,
                      [&](const Json& v, const std::string& path, std::size_t) {
                          ReadNotification(file, v, path, list);
                      });
        top.Finish();
    }
    // Only the first error is logged, though any number may have been gathered. The partly filled
    // local lists are dropped here, so the members never hold half a file.
    if (!errors.empty()) {
        _log.Error(errors.front() + " (its reminders are left out; the file is kept, and put aside as " +
                   _file.filename().string() + ".unreadable when new ones are written)");
        _unreadable = true;
        return;
    }
    _channels = std::move(channels);
    _notifications = std::move(list);
}

void DesktopReminders::Write() {
    // The old file has to be moved before the write below, which would otherwise replace it.
    if (_unreadable) {
        std::error_code ec;
        const auto aside = _file.string() + ".unreadable";
        if (std::filesystem::exists(_file, ec)) {
            std::filesystem::rename(_file, aside, ec);
            if (ec) {
                _log.Error("reminders not written: cannot keep the unreadable " + _file.string() + " as " +
                           aside + ": " + ec.message());
                // The flag stays set, so the next change tries the move again; until then changes
                // live in memory only.
                return;
            }
        }
        _unreadable = false;
    }
    if (const std::string error = WriteFileAtomically(_file, ToJson(_channels, _notifications));
        !error.empty())
        _log.Error("reminders not written: " + error);
}

// The reference is to the live list: a later Schedule, Cancel or TakeDue can move or remove its
// elements, so copy what must last.
const std::vector<Notification>& DesktopReminders::Notifications() {
    Load();
    return _notifications;
}

const std::vector<NotificationChannel>& DesktopReminders::Channels() {
    Load();
    return _channels;
}

void DesktopReminders::RegisterChannel(const NotificationChannel& channel) {
    Load();
    auto it = std::find_if(_channels.begin(), _channels.end(),
                           [&](const NotificationChannel& c) { return c.Id == channel.Id; });
    if (it != _channels.end()) {
        // Registering an unchanged channel costs no write, so it can be repeated at each start.
        if (*it == channel)
            return;
        *it = channel;
    } else {
        // The limit holds for new ids only; a known channel can still be updated when 16 are kept.
        if (_channels.size() >= MaxReminderChannels) {
            _log.Error("reminder channel \"" + channel.Id + "\" not kept: there are " +
                       std::to_string(MaxReminderChannels) + " already");
            return;
        }
        _channels.push_back(channel);
    }
    Write();
}

void DesktopReminders::Schedule(const Notification& notification) {
    Load();
    Notification n = notification;
    // A negative repeat becomes 0 and so fires once; anything above 3650 days becomes 3650.
    n.RepeatDays = std::clamp(n.RepeatDays, 0, MaxRepeatDays);
    // A longer text here would be written without complaint and then make ReadText refuse the file
    // on the next start.
    for (std::string* text : {&n.Title, &n.Text, &n.SmallIcon, &n.LargeIcon})
        if (text->size() > MaxReminderTextLength)
            text->resize(MaxReminderTextLength);
    auto it = std::find_if(_notifications.begin(), _notifications.end(),
                           [&](const Notification& e) { return e.Id == n.Id; });
    // Replacing comes before the limit check, so a known reminder can be rescheduled even with 64
    // kept.
    if (it != _notifications.end()) {
        *it = std::move(n);
    } else {
        if (_notifications.size() >= MaxReminders) {
            _log.Error("reminder " + std::to_string(n.Id) + " not kept: there are " +
                       std::to_string(MaxReminders) + " already");
            return;
        }
        _notifications.push_back(std::move(n));
    }
    Write();
}

// A time equal to now already counts as delivered, the same boundary TakeDue uses. A one-time
// reminder that was taken is gone from the list and reads as Unknown.
NotificationStatus DesktopReminders::Status(int id, DateTime now) {
    Load();
    for (const Notification& n : _notifications)
        if (n.Id == id)
            return n.FireTime.Ticks <= now.Ticks ? NotificationStatus::Delivered
                                                 : NotificationStatus::Scheduled;
    return NotificationStatus::Unknown;
}

void DesktopReminders::Cancel(int id) {
    Load();
    const auto before = _notifications.size();
    std::erase_if(_notifications, [id](const Notification& n) { return n.Id == id; });
    // Cancelling an unknown id leaves the file untouched.
    if (_notifications.size() != before)
        Write();
}

std::vector<Notification> DesktopReminders::TakeDue(DateTime now) {
    Load();
    std::vector<Notification> due;
    for (auto it = _notifications.begin(); it != _notifications.end();) {
        if (it->FireTime.Ticks > now.Ticks) {
            ++it;
            continue;
        }
        // Copied before the entry is moved on or erased, so the caller sees the time it was due,
        // not the next one.
        due.push_back(*it);
        // Also keeps a zero period out of the division below.
        if (it->RepeatDays <= 0) {
            it = _notifications.erase(it);
            continue;
        }
        // The first repeat after now, in one step however many were missed.
        const std::int64_t period = TicksPerDay * it->RepeatDays;
        // A daily reminder due on the 10th at 12:00 and taken on the 13th at 13:00 is 3 whole
        // periods late, so missed is 4 and it moves to the 14th at 12:00. Taken exactly on time, 0
        // + 1 moves it one period on, so the new time is always after now.
        const std::int64_t missed = (now.Ticks - it->FireTime.Ticks) / period + 1;
        // Dividing the room left before MaxTicks, instead of multiplying first, keeps the test
        // itself from overflowing.
        if (missed > (DateTime::MaxTicks - it->FireTime.Ticks) / period) {
            it = _notifications.erase(it); // no later time the stored form can hold
            continue;
        }
        it->FireTime.Ticks += missed * period;
        ++it;
    }
    // Saved before the list is returned, so a reminder handed out is not offered again after a
    // restart, provided the write succeeds.
    if (!due.empty())
        Write();
    return due;
}

} // namespace Game::Platform
