// The login screen's wall: popular posters in the small size, in the service's order.
import type { BrowseParams } from '../../services/api';
import type { TitlePage } from '../../services/records';
import { imageUrl } from '../../components/imageUrl';

export async function loadPosterWall(browse: (params: BrowseParams) => Promise<TitlePage>, count = 24): Promise<string[]> {
  try {
    const page = await browse({ available: true, sort: 'popular', limit: count });
    return page.items.map((item) => imageUrl(item.poster, 'small')).filter((url): url is string => url !== null);
  } catch {
    return [];
  }
}
