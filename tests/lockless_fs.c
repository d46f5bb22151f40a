/* A folder shown again through FUSE as a network file system whose lock
 * service does not answer shows it: every file operation passes through to
 * the folder, every flock() fails with ENOLCK ("No locks available"), as on
 * an NFS home whose lock daemon is unreachable.
 *   lockless-fs SOURCE MOUNTPOINT [FUSE OPTIONS]
 */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

static char source[PATH_MAX];

static const char* real(const char* path, char* out) {
  snprintf(out, PATH_MAX, "%s%s", source, path);
  return out;
}

#define REAL(p)            \
  char real_##p[PATH_MAX]; \
  real(p, real_##p)
#define RESULT(call) return (call) == -1 ? -errno : 0

static void* fs_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->use_ino = 1;
  cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 0;
  return NULL;
}

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  if (fi) RESULT(fstat((int)fi->fh, st));
  REAL(path);
  RESULT(lstat(real_path, st));
}

static int fs_access(const char* path, int mask) {
  REAL(path);
  RESULT(access(real_path, mask));
}

static int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                      enum fuse_readdir_flags flags) {
  (void)offset, (void)fi, (void)flags;
  REAL(path);
  DIR* dir = opendir(real_path);
  if (!dir) return -errno;
  for (struct dirent* e; (e = readdir(dir));) {
    struct stat st = {0};
    st.st_ino = e->d_ino;
    st.st_mode = (mode_t)(e->d_type << 12);
    if (fill(buf, e->d_name, &st, 0, 0)) break;
  }
  closedir(dir);
  return 0;
}

static int fs_mkdir(const char* path, mode_t mode) {
  REAL(path);
  RESULT(mkdir(real_path, mode));
}

static int fs_unlink(const char* path) {
  REAL(path);
  RESULT(unlink(real_path));
}

static int fs_rmdir(const char* path) {
  REAL(path);
  RESULT(rmdir(real_path));
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
  if (flags) return -EINVAL;
  REAL(from);
  REAL(to);
  RESULT(rename(real_from, real_to));
}

static int fs_link(const char* from, const char* to) {
  REAL(from);
  REAL(to);
  RESULT(link(real_from, real_to));
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  if (fi) RESULT(fchmod((int)fi->fh, mode));
  REAL(path);
  RESULT(chmod(real_path, mode));
}

static int fs_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  if (fi) RESULT(fchown((int)fi->fh, uid, gid));
  REAL(path);
  RESULT(lchown(real_path, uid, gid));
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  if (fi) RESULT(ftruncate((int)fi->fh, size));
  REAL(path);
  RESULT(truncate(real_path, size));
}

static int fs_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
  if (fi) RESULT(futimens((int)fi->fh, tv));
  REAL(path);
  RESULT(utimensat(AT_FDCWD, real_path, tv, AT_SYMLINK_NOFOLLOW));
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  REAL(path);
  const int fd = open(real_path, fi->flags, mode);
  if (fd == -1) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
  REAL(path);
  const int fd = open(real_path, fi->flags);
  if (fd == -1) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fs_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  const ssize_t n = pread((int)fi->fh, buf, size, offset);
  return n == -1 ? -errno : (int)n;
}

static int fs_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)path;
  const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
  return n == -1 ? -errno : (int)n;
}

static int fs_statfs(const char* path, struct statvfs* st) {
  REAL(path);
  RESULT(statvfs(real_path, st));
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static int fs_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  (void)path;
  RESULT(datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

// The one difference: no locks at all.
static int fs_flock(const char* path, struct fuse_file_info* fi, int op) {
  (void)path, (void)fi, (void)op;
  return -ENOLCK;
}

static const struct fuse_operations operations = {
    .init = fs_init,
    .getattr = fs_getattr,
    .access = fs_access,
    .readdir = fs_readdir,
    .mkdir = fs_mkdir,
    .unlink = fs_unlink,
    .rmdir = fs_rmdir,
    .rename = fs_rename,
    .link = fs_link,
    .chmod = fs_chmod,
    .chown = fs_chown,
    .truncate = fs_truncate,
    .utimens = fs_utimens,
    .create = fs_create,
    .open = fs_open,
    .read = fs_read,
    .write = fs_write,
    .statfs = fs_statfs,
    .release = fs_release,
    .fsync = fs_fsync,
    .flock = fs_flock,
};

int main(int argc, char* argv[]) {
  if (argc < 3 || !realpath(argv[1], source)) {
    fprintf(stderr, "usage: lockless-fs SOURCE MOUNTPOINT [FUSE OPTIONS]\n");
    return 2;
  }
  // FUSE takes the arguments after the source.
  argv[1] = argv[0];
  return fuse_main(argc - 1, argv + 1, &operations, NULL);
}
