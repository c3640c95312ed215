/*
 * Binds the type and page of a pop-up entry to their field names.
 */
#include "frontend/PopUpContenttData.h"

#include "platform/FieldCodecs.h"

void PopUpContenttData::Describe(Fields<PopUpContenttData>& f) {
    f.field("popUpType", &PopUpContenttData::popUpType).field("page", &PopUpContenttData::page);
}
