#pragma once
#include <QString>
#include <optional>

// Why a file of the store could not be written. Each failure has a description
// and a number, which together word the message of a failed automatic save.
// (core/MessageBox.h declares it too, for the box that shows that message.)
enum class StoreFailure : int { PathNotFound, PermissionDenied, DiskFull, PathFileAccess, BadFileName };

// "Path not found" and the like.
QString StoreFailureDescription(StoreFailure failure);
// 76 and the like.
int StoreFailureNumber(StoreFailure failure);
// The automatic save's message: description, number and "ww" with nothing between.
QString StoreFailureMessage(StoreFailure failure);

// The failure that an operating system error (errno, or on Windows
// GetLastError()) means; nullopt for 0.
std::optional<StoreFailure> StoreFailureFromOsError(int error);
