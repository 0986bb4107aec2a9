/*
 * Turns an errno value into a short Chinese reason for the user. Some codes share one text because
 * they mean the same to a user: EMFILE with ENFILE, ETXTBSY with EBUSY, and ENXIO with ENODEV.
 */
#include "packora/system_error_text.h"

#include <cerrno>

namespace packora {

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
    case EFBIG:
        return QStringLiteral("文件超出允许的大小");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EACCES:
        return QStringLiteral("没有权限");
    case EPERM:
        return QStringLiteral("不允许此操作");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case ELOOP:
        return QStringLiteral("符号链接层数太多");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("文件正被使用");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("设备不存在");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EXDEV:
        return QStringLiteral("不能跨磁盘移动文件");
    default:
        // Any value not listed, 0 included, gets a general system-error text with the number
        // filled in, so the result is never empty.
        return QStringLiteral("系统错误（错误号 %1）").arg(error);
    }
}

}  // namespace packora
