// A file system for tests that has only one kind of lock: a passthrough of a
// backing folder, mounted with FUSE, where either byte-range locks
// (fcntl F_SETLK, F_OFD_SETLK) or whole-file locks (flock) are refused with
// EINVAL, as on some network and FUSE file systems.
//
//   varnoth_testfs HINTERLAGE MOUNTPUNKT -o modus=nur-flock|nur-fcntl [FUSE options]
//
// nur-flock: the lock operation refuses every byte-range lock; flock is left
//            to the kernel, which keeps it locally.
// nur-fcntl: no lock operation, so the kernel keeps byte-range locks
//            locally; flock reaches the flock operation, which refuses it.
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The backing folder, opened before the mount; every path is taken relative
// to it, so nothing depends on the working directory.
int g_wurzel = -1;
// nur-flock, else nur-fcntl.
bool g_nurFlock = false;

// "/" is the backing folder itself, "/a/b" is "a/b" below it.
const char* rel(const char* pfad) { return pfad[1] == '\0' ? "." : pfad + 1; }

// For the calls that have no *at form (the xattr ones).
std::string proc(const char* pfad) { return "/proc/self/fd/" + std::to_string(g_wurzel) + '/' + rel(pfad); }

int fehler(int r) { return r < 0 ? -errno : r; }

// A new entry belongs to the caller, not to this process (root); its group
// is the folder's where the folder is setgid, as the kernel gives it.
int zueignen(const char* pfad) {
    const fuse_context* k = fuse_get_context();
    std::string eltern = rel(pfad);
    const std::size_t schnitt = eltern.rfind('/');
    eltern = schnitt == std::string::npos ? "." : eltern.substr(0, schnitt);
    struct stat e {};
    if (::fstatat(g_wurzel, eltern.c_str(), &e, 0) != 0) return -errno;
    const gid_t gruppe = (e.st_mode & S_ISGID) ? static_cast<gid_t>(-1) : k->gid;
    return fehler(::fchownat(g_wurzel, rel(pfad), k->uid, gruppe, AT_SYMLINK_NOFOLLOW));
}

// The operations, named as in fuse_operations.
namespace op {

void* init(fuse_conn_info* conn, fuse_config* cfg) {
    // Inode numbers of the backing folder, nothing cached, and an unlinked
    // open file really goes (no .fuse_hidden files left in a listing; its
    // descriptors still read and write, but fstat on one answers ESTALE).
    cfg->use_ino = 1;
    cfg->nullpath_ok = 1;
    cfg->hard_remove = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    // The refused kind reaches this process, the other is kept by the kernel.
    const unsigned int hier = g_nurFlock ? FUSE_CAP_POSIX_LOCKS : FUSE_CAP_FLOCK_LOCKS;
    const unsigned int kern = g_nurFlock ? FUSE_CAP_FLOCK_LOCKS : FUSE_CAP_POSIX_LOCKS;
    if (!(conn->capable & hier)) {
        std::fprintf(stderr, "varnoth_testfs: the kernel cannot hand this lock kind to the file system\n");
        std::exit(3);
    }
    conn->want = (conn->want | hier) & ~kern;
    return nullptr;
}

int getattr(const char* pfad, struct stat* st, fuse_file_info* fi) {
    if (fi) return fehler(::fstat(static_cast<int>(fi->fh), st));
    return fehler(::fstatat(g_wurzel, rel(pfad), st, AT_SYMLINK_NOFOLLOW));
}

int readlink(const char* pfad, char* puffer, std::size_t groesse) {
    const ssize_t n = ::readlinkat(g_wurzel, rel(pfad), puffer, groesse - 1);
    if (n < 0) return -errno;
    puffer[n] = '\0';
    return 0;
}

// The listing is read from the descriptor opendir left (readdir is given
// no path).
int opendir(const char* pfad, fuse_file_info* fi) {
    const int fd = ::openat(g_wurzel, rel(pfad), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -errno;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return -errno;
    }
    fi->fh = reinterpret_cast<uint64_t>(d);
    return 0;
}

int readdir(const char*, void* puffer, fuse_fill_dir_t fuellen, off_t, fuse_file_info* fi, fuse_readdir_flags) {
    DIR* d = reinterpret_cast<DIR*>(fi->fh);
    ::rewinddir(d);
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
        if (fuellen(puffer, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0))) break;
    }
    return 0;
}

int releasedir(const char*, fuse_file_info* fi) {
    ::closedir(reinterpret_cast<DIR*>(fi->fh));
    return 0;
}

int mknod(const char* pfad, mode_t modus, dev_t geraet) {
    if (::mknodat(g_wurzel, rel(pfad), modus, geraet) != 0) return -errno;
    return zueignen(pfad);
}

int mkdir(const char* pfad, mode_t modus) {
    if (::mkdirat(g_wurzel, rel(pfad), modus) != 0) return -errno;
    return zueignen(pfad);
}

int symlink(const char* ziel, const char* pfad) {
    if (::symlinkat(ziel, g_wurzel, rel(pfad)) != 0) return -errno;
    return zueignen(pfad);
}

int unlink(const char* pfad) { return fehler(::unlinkat(g_wurzel, rel(pfad), 0)); }
int rmdir(const char* pfad) { return fehler(::unlinkat(g_wurzel, rel(pfad), AT_REMOVEDIR)); }

// RENAME_NOREPLACE and RENAME_EXCHANGE go on as they came.
int rename(const char* von, const char* nach, unsigned int flags) {
    return fehler(::renameat2(g_wurzel, rel(von), g_wurzel, rel(nach), flags));
}

int link(const char* von, const char* nach) { return fehler(::linkat(g_wurzel, rel(von), g_wurzel, rel(nach), 0)); }

int chmod(const char* pfad, mode_t modus, fuse_file_info* fi) {
    if (fi) return fehler(::fchmod(static_cast<int>(fi->fh), modus));
    return fehler(::fchmodat(g_wurzel, rel(pfad), modus, 0));
}

int chown(const char* pfad, uid_t nutzer, gid_t gruppe, fuse_file_info* fi) {
    if (fi) return fehler(::fchown(static_cast<int>(fi->fh), nutzer, gruppe));
    return fehler(::fchownat(g_wurzel, rel(pfad), nutzer, gruppe, AT_SYMLINK_NOFOLLOW));
}

int truncate(const char* pfad, off_t laenge, fuse_file_info* fi) {
    if (fi) return fehler(::ftruncate(static_cast<int>(fi->fh), laenge));
    const int fd = ::openat(g_wurzel, rel(pfad), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -errno;
    const int r = fehler(::ftruncate(fd, laenge));
    ::close(fd);
    return r;
}

int utimens(const char* pfad, const timespec zeiten[2], fuse_file_info* fi) {
    if (fi) return fehler(::futimens(static_cast<int>(fi->fh), zeiten));
    return fehler(::utimensat(g_wurzel, rel(pfad), zeiten, AT_SYMLINK_NOFOLLOW));
}

int create(const char* pfad, mode_t modus, fuse_file_info* fi) {
    const int fd = ::openat(g_wurzel, rel(pfad), fi->flags | O_NOFOLLOW | O_CLOEXEC, modus);
    if (fd < 0) return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    const int r = zueignen(pfad);
    if (r != 0) ::close(fd);
    return r;
}

// O_NOFOLLOW and O_NONBLOCK stay as the caller gave them.
int open(const char* pfad, fuse_file_info* fi) {
    const int fd = ::openat(g_wurzel, rel(pfad), fi->flags | O_CLOEXEC);
    if (fd < 0) return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int read(const char*, char* puffer, std::size_t n, off_t ab, fuse_file_info* fi) {
    const ssize_t r = ::pread(static_cast<int>(fi->fh), puffer, n, ab);
    return r < 0 ? -errno : static_cast<int>(r);
}

int write(const char*, const char* puffer, std::size_t n, off_t ab, fuse_file_info* fi) {
    const ssize_t r = ::pwrite(static_cast<int>(fi->fh), puffer, n, ab);
    return r < 0 ? -errno : static_cast<int>(r);
}

int statfs(const char*, struct statvfs* st) { return fehler(::fstatvfs(g_wurzel, st)); }

// A close of another descriptor of the same open file: a close of a
// duplicate reports what a close would (as on the backing folder).
int flush(const char*, fuse_file_info* fi) {
    const int kopie = ::dup(static_cast<int>(fi->fh));
    if (kopie < 0) return -errno;
    return fehler(::close(kopie));
}

int release(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int fsync(const char*, int nurDaten, fuse_file_info* fi) {
    const int fd = static_cast<int>(fi->fh);
    return fehler(nurDaten ? ::fdatasync(fd) : ::fsync(fd));
}

int fallocate(const char*, int art, off_t ab, off_t laenge, fuse_file_info* fi) {
    return fehler(::fallocate(static_cast<int>(fi->fh), art, ab, laenge));
}

int setxattr(const char* pfad, const char* name, const char* wert, std::size_t n, int flags) {
    return fehler(::lsetxattr(proc(pfad).c_str(), name, wert, n, flags));
}

int getxattr(const char* pfad, const char* name, char* wert, std::size_t n) {
    const ssize_t r = ::lgetxattr(proc(pfad).c_str(), name, wert, n);
    return r < 0 ? -errno : static_cast<int>(r);
}

int listxattr(const char* pfad, char* liste, std::size_t n) {
    const ssize_t r = ::llistxattr(proc(pfad).c_str(), liste, n);
    return r < 0 ? -errno : static_cast<int>(r);
}

int removexattr(const char* pfad, const char* name) { return fehler(::lremovexattr(proc(pfad).c_str(), name)); }

// nur-flock: every byte-range lock is refused; taking none back (F_UNLCK,
// sent at every close) is no error.
int lockVerweigern(const char*, fuse_file_info*, int cmd, struct flock* f) {
    return cmd != F_GETLK && f->l_type == F_UNLCK ? 0 : -EINVAL;
}

// nur-fcntl: every flock is refused; letting go (sent at the last close) is
// no error.
int flockVerweigern(const char*, fuse_file_info*, int op) { return (op & LOCK_UN) ? 0 : -EINVAL; }

}  // namespace op

struct Optionen {
    char* modus = nullptr;
    char* hinterlage = nullptr;
};

const fuse_opt g_optionen[] = {{"modus=%s", offsetof(Optionen, modus), 0}, FUSE_OPT_END};

// The first argument that is no option is the backing folder; the second
// (the mount point) stays for libfuse.
int argument(void* daten, const char* arg, int schluessel, fuse_args*) {
    auto* o = static_cast<Optionen*>(daten);
    if (schluessel == FUSE_OPT_KEY_NONOPT && !o->hinterlage) {
        o->hinterlage = ::strdup(arg);
        return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    fuse_args args = FUSE_ARGS_INIT(argc, argv);
    Optionen o;
    if (fuse_opt_parse(&args, &o, g_optionen, argument) != 0) return 1;
    const std::string modus = o.modus ? o.modus : "";
    if (!o.hinterlage || (modus != "nur-flock" && modus != "nur-fcntl")) {
        std::fprintf(stderr, "Aufruf: %s HINTERLAGE MOUNTPUNKT -o modus=nur-flock|nur-fcntl [FUSE-Optionen]\n",
                     argv[0]);
        return 2;
    }
    g_wurzel = ::open(o.hinterlage, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_wurzel < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], o.hinterlage, std::strerror(errno));
        return 2;
    }
    // Modes arrive as the caller's umask left them.
    ::umask(0);

    fuse_operations ops{};
    ops.init = op::init;
    ops.getattr = op::getattr;
    ops.readlink = op::readlink;
    ops.opendir = op::opendir;
    ops.readdir = op::readdir;
    ops.releasedir = op::releasedir;
    ops.mknod = op::mknod;
    ops.mkdir = op::mkdir;
    ops.symlink = op::symlink;
    ops.unlink = op::unlink;
    ops.rmdir = op::rmdir;
    ops.rename = op::rename;
    ops.link = op::link;
    ops.chmod = op::chmod;
    ops.chown = op::chown;
    ops.truncate = op::truncate;
    ops.utimens = op::utimens;
    ops.create = op::create;
    ops.open = op::open;
    ops.read = op::read;
    ops.write = op::write;
    ops.statfs = op::statfs;
    ops.flush = op::flush;
    ops.release = op::release;
    ops.fsync = op::fsync;
    ops.fallocate = op::fallocate;
    ops.setxattr = op::setxattr;
    ops.getxattr = op::getxattr;
    ops.listxattr = op::listxattr;
    ops.removexattr = op::removexattr;
    // Without a lock operation the kernel keeps byte-range locks itself,
    // without a flock operation it keeps flock itself.
    g_nurFlock = modus == "nur-flock";
    if (g_nurFlock) ops.lock = op::lockVerweigern;
    else ops.flock = op::flockVerweigern;

    const int r = fuse_main(args.argc, args.argv, &ops, nullptr);
    fuse_opt_free_args(&args);
    std::free(o.modus);
    std::free(o.hinterlage);
    return r;
}
