#pragma once

#include <QTextStream>

class PictureCollector;

// Lets the pictures still waiting or on their way reach the library, telling
// on err how many are left, then says how many were stored and failed.
// False, after saying why, when pictures could not be written into the
// library (the disk is full): the command then ends with a failure.
bool waitForPictures(PictureCollector& pictures, QTextStream& err);
