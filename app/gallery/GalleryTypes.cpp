/*
 * Adds the static type records of the five gallery components to the TypeRegistry; a new component
 * has to join this list to be registered here.
 */
#include "app/gallery/GalleryTypes.h"

#include "app/gallery/Album.h"
#include "app/gallery/Gallery.h"
#include "app/gallery/GalleryVideos.h"
#include "app/gallery/Photo.h"
#include "app/gallery/VideoItem.h"

namespace velto {

void GalleryTypes::Register() {
    for (const TypeInfo* type : {&Gallery::StaticType(), &GalleryVideos::StaticType(), &Album::StaticType(),
                                 &Photo::StaticType(), &VideoItem::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
