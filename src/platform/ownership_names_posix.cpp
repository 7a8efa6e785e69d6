// The names of users and groups, and the messages of a run as root that
// name who besides root could change what it reads and writes.
#include "platform/ownership.h"
#include "platform/ownership_posix.h"

#include "platform/system_tables.h"

namespace platform {
namespace posix {

Path nameOf(bool group, unsigned long id)
{
    // Lines "name:password:id:...", every one of them read, however long.
    Path found;
    const Text<24> wanted = Text<24>().appendNumber(static_cast<long>(id));
    forEachLine(group ? "/etc/group" : "/etc/passwd", [&](std::string_view line) {
        const std::size_t a = line.find(':');
        const std::size_t b = a == line.npos ? a : line.find(':', a + 1);
        const std::size_t c = b == line.npos ? b : line.find(':', b + 1);
        if (c != line.npos && a <= kMaxPathLength && line.substr(b + 1, c - b - 1) == wanted.view())
            found = line.substr(0, a);
        return !found.empty();
    });
    if (found.empty())
        found.appendNumber(static_cast<long>(id));
    return found;
}

namespace {

// How a message names who besides root can change something.
struct Named {
    Path who;     // "user bbs", "group games", "anyone"
    Path says;    // "bbs", "group games", "anyone"
    Path runAs;   // what to run plorgraf as
};
Named named(const Changer& c)
{
    Named n;
    if (c.kind == Changer::User) {
        const Path user = nameOf(false, c.id);
        n.who.append("user ").append(user);
        n.says = user;
        n.runAs.append("Run plorgraf as ").append(user);
    } else if (c.kind == Changer::Group) {
        const Path group = nameOf(true, c.id);
        n.who.append("group ").append(group);
        n.says = n.who;
        n.runAs.append("Run plorgraf as a user of group ").append(group);
    } else {
        n.who = "anyone";
        n.says = "anyone";
        n.runAs = "Run plorgraf as the game's user";
    }
    return n;
}

Message refusal(const char* path, const Changer& by, std::string_view why)
{
    const Named n = named(by);
    Message m(path);
    m.append(" can be changed by ").append(n.who).append(" (").append(why);
    m.append("); a run as root would write wherever ").append(n.says).append(" says. ");
    m.append(n.runAs).append(", or give it a configuration only root can change, such as ");
    return m.append("plorgraf /etc/plorgraf/PLORGRAF.CFG");
}

}  // namespace

Path whoOf(const Changer& by)
{
    return named(by).who;
}

// Why a path on a file system whose mounter cannot be told is not trusted.
Message unjudgedReason(std::string_view place, const Mounter& mounter)
{
    Message m("who mounted the FUSE file system of ");
    m.append(place.empty() ? std::string_view(".") : place).append(" cannot be told (").append(mounter.why);
    return m.append("); a run as root trusts no path it cannot judge");
}

Message steeredRefusal(const char* path, const Steered& s)
{
    if (s.where == Steered::Unjudged)
        return Message(path).append(": ").append(unjudgedReason(s.place, s.mounter));
    const Named n = named(s.by);
    Message why;
    if (s.where == Steered::ThroughLink) {
        why.append("it is reached through ").append(n.says).append("'s link ").append(s.place);
    } else if (s.where == Steered::InDirectory) {
        if (s.by.kind == Changer::User)
            why.append("it is in ").append(n.says).append("'s directory");
        else
            why.append("it is in a directory ").append(n.says).append(" may write");
    } else {
        if (s.by.kind == Changer::User)
            why.append("it is below ").append(n.says).append("'s directory ").append(s.place);
        else
            why.append("it is below ").append(s.place).append(", which ").append(n.says).append(" may write");
    }
    return refusal(path, s.by, why);
}

// The refusal of a configuration that another user could change.
Message changedBy(const char* path, const Changer& by)
{
    Message why;
    if (by.kind == Changer::User)
        why.append("it is ").append(named(by).says).append("'s file");
    else
        why.append(named(by).says).append(" may write it");
    return refusal(path, by, why);
}

}  // namespace posix

Message otherNamesReason(const char* path, unsigned long links, const char* verb)
{
    Message m(path);
    m.append(" has ").appendNumber(static_cast<long>(links)).append(" names; a run as root ");
    return m.append(verb).append(" no file that has other names");
}


}  // namespace platform
