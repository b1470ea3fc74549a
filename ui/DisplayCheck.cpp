/*
 * Tells whether Qt will find a display to open its windows on and, if not, gives the reasons in
 * one line. The environment and the command line are first reduced to a list of platforms, which
 * is then tried in order: the platform's plugin file must exist, and for X11 and Wayland a trial
 * connection is made and closed again. The first platform that passes ends the search with an
 * empty string; otherwise the reasons of all those tried are joined. Nothing is kept between
 * calls.
 */
#include "DisplayCheck.h"

#include <QLibraryInfo>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {
// An unset variable and an empty one both give an empty string, so callers cannot tell them apart.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Keeps empty parts and returns at least one: "a;;b" gives "a", "" and "b", and an empty text
// gives one empty part. Callers skip the empty ones themselves.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // At the last part `end` is npos; the count is then larger than what is left, and substr
        // stops at the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

struct PlatformChoice {
    std::string platforms = "xcb"; // one or a ';'-separated list, each maybe with ":options"
    // Stays empty while the platform comes from the session's defaults; the message then names no
    // source.
    std::string source;            // where it came from, for the message
    std::string pluginPath;
    std::string x11Display; // "-display" on the command line, else DISPLAY
    std::string x11Source = "DISPLAY";
};

// Later sources overwrite earlier ones: the session's default, then the environment, then the
// command line, where the last of a repeated option wins.
PlatformChoice choosePlatform(int argc, char *argv[])
{
    PlatformChoice choice;
    const std::string session = environment("XDG_SESSION_TYPE");
    // Both variables are joined and lower-cased for one substring search, so a list such as
    // "ubuntu:GNOME" is recognised too.
    std::string desktops = environment("XDG_CURRENT_DESKTOP") + ";" + environment("XDG_SESSION_DESKTOP");
    std::transform(desktops.begin(), desktops.end(), desktops.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Qt leaves GNOME's Wayland sessions to XWayland unless told otherwise.
    if (session == "wayland" && desktops.find("gnome") == std::string::npos)
        choice.platforms = "wayland;xcb";
    if (const std::string variable = environment("QT_QPA_PLATFORM"); !variable.empty()) {
        choice.platforms = variable;
        choice.source = "QT_QPA_PLATFORM";
    }
    choice.pluginPath = environment("QT_QPA_PLATFORM_PLUGIN_PATH");
    choice.x11Display = environment("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // Dropping one dash makes "--platform" equal to "-platform". An option that comes last,
        // without a value, is ignored.
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == "-platform" && i + 1 < argc)
            choice.platforms = argv[++i], choice.source = "-platform";
        else if (argument == "-platformpluginpath" && i + 1 < argc)
            choice.pluginPath = argv[++i];
        else if (argument == "-display" && i + 1 < argc)
            choice.x11Display = argv[++i], choice.x11Source = "-display";
    }
    return choice;
}

bool pluginInstalled(const std::string &name, const PlatformChoice &choice)
{
    std::vector<std::string> folders;
    if (!choice.pluginPath.empty())
        folders.push_back(choice.pluginPath);
    for (const std::string &folder : split(environment("QT_PLUGIN_PATH"), ':')) {
        // These entries are plugin roots, so the platforms folder is appended; the path given for
        // platform plugins is searched as it stands.
        if (!folder.empty())
            folders.push_back(folder + "/platforms");
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    // The plugins' files are named after their platform, except the generic Wayland one.
    const std::string file = name == "wayland" ? "libqwayland-generic.so" : "libq" + name + ".so";
    // With an error code, exists reports a folder it cannot read as false instead of throwing.
    std::error_code error;
    return std::any_of(folders.begin(), folders.end(), [&](const std::string &folder) {
        return std::filesystem::exists(folder + "/" + file, error);
    });
}

std::string x11Problem(const std::string &display, const std::string &source)
{
    if (display.empty())
        return "DISPLAY is not set";
    // libxcb itself, loaded as the X11 platform plugin will load it, so that
    // the display name, the socket and the authorisation are all taken
    // exactly as Qt will take them; the program gets no link to it.
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return "the X11 client library libxcb.so.1 is missing";
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool reached = false;
    if (connect && hasError && disconnect) {
        // xcb_connect returns an object even when it fails, never null. The error check tells the
        // outcome, and the object must be released in both cases, before the library is unloaded.
        void *connection = connect(display.c_str(), nullptr);
        reached = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    if (!reached)
        return "cannot connect to the X display \"" + display + "\" named by " + source;
    return {};
}

std::string waylandProblem()
{
    // A compositor that started us may hand over an open connection.
    if (!environment("WAYLAND_SOCKET").empty())
        return {};
    std::string name = environment("WAYLAND_DISPLAY");
    const std::string named = name.empty() ? "WAYLAND_DISPLAY is not set" : "named by WAYLAND_DISPLAY";
    // libwayland falls back to the same name, so an unset variable is not yet a failure; `named`
    // keeps the fact for the message.
    if (name.empty())
        name = "wayland-0";
    std::string path = name;
    // An absolute name is the socket's path itself; any other is looked up in the runtime folder.
    if (!name.starts_with('/')) {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return "XDG_RUNTIME_DIR is not set, so the Wayland display \"" + name + "\" (" + named
                + ") cannot be found";
        path = runtime + "/" + name;
    }
    // A Wayland connection is a plain local socket; the protocol begins
    // only with the client's first request.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool reached = false;
    // The strict comparison leaves room for the terminating zero that the copy includes. A longer
    // path cannot be connected to and is reported as unreachable.
    if (path.size() < sizeof(address.sun_path)) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            reached = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
            close(fd);
        }
    }
    if (!reached)
        return "cannot connect to the Wayland display \"" + name + "\" (" + named + ")";
    return {};
}
} // namespace

std::string displayProblem(int argc, char *argv[])
{
    const PlatformChoice choice = choosePlatform(argc, argv);
    std::string problems;
    for (const std::string &entry : split(choice.platforms, ';')) {
        // Cuts off the options after the colon: "xcb:option" becomes "xcb". Without a colon the
        // whole entry is kept.
        std::string name = entry.substr(0, entry.find(':'));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.empty())
            continue;
        std::string problem;
        // Platforms other than xcb and the Wayland ones, such as "offscreen", need no display
        // server, so an installed plugin is enough for them.
        if (!pluginInstalled(name, choice))
            problem = "no Qt platform plugin \"" + name + "\"" + (choice.source.empty() ? "" : " (" + choice.source + ")");
        else if (name == "xcb")
            problem = x11Problem(choice.x11Display, choice.x11Source);
        else if (name.starts_with("wayland"))
            problem = waylandProblem();
        if (problem.empty())
            return {};
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    // Reached without a reason when the list holds no names, as with ";", so that an empty result
    // keeps meaning success.
    if (problems.empty())
        problems = "no Qt platform named in \"" + choice.platforms + "\"";
    // Values from the environment must not break the one line.
    std::replace_if(problems.begin(), problems.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    return problems;
}
