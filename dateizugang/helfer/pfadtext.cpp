/*
 * Path text only, with no disk access: a prefix test that stops at whole path components, a parent
 * found by cutting at the last slash, and a name joined onto a directory.
 */
#include "dateizugang/helfer/pfadtext.h"

namespace helfer {

bool liegtUnter(const std::string& p, const std::string& ort) {
    if (ort == "/") return !p.empty() && p[0] == '/';
    // The boundary check keeps "/media/usb2" from counting as lying under "/media/usb".
    return p.size() >= ort.size() && p.compare(0, ort.size(), ort) == 0 &&
           (p.size() == ort.size() || p[ort.size()] == '/');
}

std::string eltern(const std::string& p) {
    const std::size_t schnitt = p.find_last_of('/');
    // A slash only at the front, as in "/home", gives "/"; a text with no slash also gives "/".
    if (schnitt == std::string::npos || schnitt == 0) return "/";
    return p.substr(0, schnitt);
}

std::string darin(const std::string& ordner, const std::string& name) {
    return ordner == "/" ? "/" + name : ordner + "/" + name;
}

}  // namespace helfer
