// A single-page app: the host serves index.html for every address and the router takes over.
export const ssr = false;
export const prerender = false;
export const trailingSlash = 'never';
